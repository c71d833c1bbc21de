// Every fixed text of the race canvas, in every language the game ships, fits where it is drawn:
// its measured extent (wrapped where the label wraps, with its outline) within the label's own
// rectangle, and that rectangle within the panels, cards, buttons and caps it stands on and within
// the window. German words run longer than English ones; a hint that ran past its card and off
// the window's edge is what this guards against.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/ui/RaceCanvas.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/ui/UILocalize.h"
#include "shared/localization/LocalizationTable.h"
#include "shared/net/LobbyMessages.h"
#include "support/EngineFixture.h"

namespace {

// Rounding of the layout to whole pixels, no more.
constexpr float kFitSlack = 0.5f;

std::string DescribeRect(const engine::ScreenRect& rect) {
    std::ostringstream out;
    out << "(" << rect.min.x << ", " << rect.min.y << ") - (" << rect.max.x << ", " << rect.max.y << ")";
    return out.str();
}

bool RectWithin(const engine::ScreenRect& inner, const engine::ScreenRect& outer) {
    return inner.min.x >= outer.min.x - kFitSlack && inner.min.y >= outer.min.y - kFitSlack &&
           inner.max.x <= outer.max.x + kFitSlack && inner.max.y <= outer.max.y + kFitSlack;
}

class RaceCanvasTextFitTest : public testing_support::EngineTest {
protected:
    RaceCanvasTextFitTest() : EngineTest(1.0f / 60.0f) {
        engine().CreateScene("Wildwest");
        canvas = content::ui::BuildRaceCanvas(&match);
        Frames(1);
    }

    rampion::JoinMatchMessage match;
    engine::GameObject* canvas = nullptr;
};

TEST_F(RaceCanvasTextFitTest, EveryLocalizedLabelFitsItsBoxInEnglishAndGerman) {
    engine::FontLibrary& fonts = engine::FontLibrary::Of(engine());
    if (!fonts.available(engine::FontStyle::Regular) || !fonts.available(engine::FontStyle::Bold))
        GTEST_SKIP() << "no DejaVu fonts";
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
    // The game's usual window, where one layout point is one point of the surface.
    ASSERT_EQ(surface.widthPoints, 1280);
    ASSERT_EQ(surface.heightPoints, 720);
    const engine::ScreenRect window{{0.0f, 0.0f}, {1280.0f, 720.0f}};
    const std::string shipped = std::string(RR_SOURCE_DIR) + "/assets/localization";
    const std::vector<rampion::UILocalize*> markers = canvas->GetComponentsInChildren<rampion::UILocalize>(true);
    ASSERT_FALSE(markers.empty());

    for (const char* language : {"English", "German"}) {
        const rampion::LocalizationLoad load = rampion::LoadLocalizationTable(language, {}, shipped);
        ASSERT_EQ(load.source.stem().string(), language);
        // The words in, as the text table puts them, and every screen shown for a frame, so the
        // panels that size to their words have done so.
        for (rampion::UILocalize* marker : markers)
            if (auto words = load.table.find(marker->key); words != load.table.end() && marker->text)
                marker->Localize(words->second);
        for (const auto& screen : canvas->children()) screen->SetActive(true);
        Frames(1);
        for (rampion::UILocalize* marker : markers) {
            SCOPED_TRACE(std::string(language) + ": " + marker->key);
            ASSERT_NE(marker->text, nullptr);
            const auto words = load.table.find(marker->key);
            ASSERT_NE(words, load.table.end());
            const engine::UiText& label = *marker->text;
            ASSERT_EQ(label.text, words->second);
            const auto rect = engine::OverlaySystem::LayoutRect(*label.gameObject(), surface);
            ASSERT_TRUE(rect.has_value());
            const glm::vec2 room = rect->size();
            const glm::vec2 size = fonts.Measure(words->second, label.style(), label.fontSize, label.wrap ? room.x : 0.0f) +
                                   glm::vec2(2.0f * label.outlineWidth);
            EXPECT_LE(size.x, room.x + kFitSlack) << "\"" << words->second << "\" is too wide for " << DescribeRect(*rect);
            EXPECT_LE(size.y, room.y + kFitSlack) << "\"" << words->second << "\" is too tall for " << DescribeRect(*rect);
            EXPECT_TRUE(RectWithin(*rect, window)) << DescribeRect(*rect);
            // The cards, buttons and caps it stands on.
            for (const engine::GameObject* above = label.gameObject()->parent(); above && above != canvas;
                 above = above->parent()) {
                if (!above->GetComponent<engine::UiImage>()) continue;
                const auto panel = engine::OverlaySystem::LayoutRect(*above, surface);
                ASSERT_TRUE(panel.has_value());
                EXPECT_TRUE(RectWithin(*rect, *panel)) << DescribeRect(*rect) << " is not within " << above->name() << " at "
                                                   << DescribeRect(*panel);
                EXPECT_TRUE(RectWithin(*panel, window)) << above->name() << " at " << DescribeRect(*panel);
            }
        }
    }
}

}  // namespace
