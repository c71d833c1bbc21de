// What the 2D layer hands the renderer, checked on the null backend: the interface's images and
// texts in drawing order, their rectangles on any window size, fill amounts, world labels
// projected through the camera, and the frame-time display switched by F3.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/overlay/FrameTimeOverlay.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Transform.h"
#include "render/OverlayFixture.h"

using engine::GameObject;
using engine::OverlayItem;
using engine::OverlayItemKind;
using testing_support::OverlayTest;

namespace {

// The canvases are created out of drawing order on purpose, 0, 5, then -1, so creation order alone
// cannot give the expected list. Names are not compared; each item is known by its rectangle,
// which is why no two rectangles are alike.
TEST_F(OverlayTest, ItemsFollowCanvasOrderThenHierarchyAndSkipWhatIsOff) {
    GameObject* hud = Canvas("HUD", 0);
    GameObject* dialog = Canvas("Dialog", 5);
    GameObject* back = Canvas("Back", -1);
    Image(dialog, "Dialog panel", {10, 10}, {50, 50})->color = {0, 0, 1, 1};
    engine::UiImage* panel = Image(hud, "Panel", {0, 0}, {100, 40});
    Image(panel->gameObject(), "Bar", {5, 5}, {90, 10});
    // Two ways of being off are tried: the whole object inactive, and only the image component
    // disabled on an active object. Neither may leave an item, so eight images with no popup yet
    // give six less the popup's own.
    Image(hud, "Hidden", {0, 0}, {10, 10})->gameObject()->SetActive(false);
    Image(hud, "Switched off", {0, 0}, {10, 10})->SetEnabled(false);
    Image(hud, "Icon", {120, 0}, {20, 20});
    Image(back, "Backdrop", {0, 0}, {1280, 720});
    // A canvas inside the HUD is a layer of its own, over the whole surface, in its own turn.
    GameObject* popup = GameObject::Create("Popup", hud);
    // Nested in a canvas of order 0, yet order 10 puts it after the dialog's 5. Were it drawn as a
    // plain child of the HUD, its panel would come before the dialog's.
    popup->AddComponent<engine::UiCanvas>()->sortOrder = 10;
    Image(popup, "Popup panel", {300, 200}, {10, 10});
    Frame();
    // Back (-1), then HUD (0) parent before child, then Dialog (5), then the popup (10).
    const std::vector<std::pair<glm::vec2, glm::vec2>> expected = {
        {{0, 0}, {1280, 720}}, {{0, 0}, {100, 40}},  {{5, 5}, {95, 15}},
        {{120, 0}, {140, 20}}, {{10, 10}, {60, 60}}, {{300, 200}, {310, 210}}};
    // A fatal check, since the loop below indexes by the expected count and would read past the
    // end of a shorter list.
    ASSERT_EQ(Overlay().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Overlay()[i].min, expected[i].first) << i;
        EXPECT_EQ(Overlay()[i].max, expected[i].second) << i;
    }
    // A canvas switched off takes its whole layer along.
    dialog->SetActive(false);
    Frame();
    EXPECT_EQ(Overlay().size(), expected.size() - 1);
    // So does a canvas component switched off, nested or not.
    popup->GetComponent<engine::UiCanvas>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(Overlay().size(), expected.size() - 2);
    EXPECT_EQ(Overlay().back().min, glm::vec2(120, 0));
}

// Covers the four ways a rectangle is tied to its parent: a corner, a stretched edge, the centre
// and an inset on all sides. The second size is upright, so a mix-up of width and height shows.
TEST_F(OverlayTest, AnchorsPlaceElementsOnEveryWindowSize) {
    GameObject* canvas = Canvas();
    // Hands back the rect so each caller can set it up. The calls below fix the order of the
    // canvas's children, and with it the indices 0 to 3 used on `Overlay()`.
    auto place = [&](const char* name) {
        GameObject* object = GameObject::Create(name, canvas);
        object->AddComponent<engine::UiImage>();
        return object->AddComponent<engine::UiRect>();
    };
    // The pivot is the element's own top-right corner, so the offset applies to that corner: 1280
    // - 20 = 1260 is the right edge and 1260 - 200 = 1060 the left one.
    place("Top right")->Place({1, 0}, {1, 0}, {-20, 20}, {200, 40});
    engine::UiRect* bottomBar = place("Bottom bar");
    bottomBar->anchorMin = {0, 1};
    bottomBar->anchorMax = {1, 1};
    bottomBar->pivot = {0.5f, 1};
    bottomBar->position = {0, -10};
    // Where the anchors lie apart, `size` is added to the span between them: 1280 - 40 = 1240
    // wide, centred by the pivot, from 20 to 1260. Where they coincide it is the plain size: 24
    // high, ending at 720 - 10 = 710 and so starting at 686.
    bottomBar->size = {-40, 24};
    place("Centre")->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    place("Inset")->StretchToParent(8);

    struct Case {
        int width, height;
        glm::vec2 topRight, bottomBarMin, bottomBarMax, centreMin, insetMax;
    };
    const Case cases[] = {
        {1280, 720, {1060, 20}, {20, 686}, {1260, 710}, {590, 335}, {1272, 712}},
        {640, 960, {420, 20}, {20, 926}, {620, 950}, {270, 455}, {632, 952}},
    };
    for (const Case& c : cases) {
        // Points and pixels are equal here, so only the layout is under test and no density comes
        // into play.
        null_->SetSurface({c.width, c.height, c.width, c.height});
        Frame();
        ASSERT_EQ(Overlay().size(), 4u);
        EXPECT_EQ(Overlay()[0].min, c.topRight) << c.width;
        EXPECT_EQ(Overlay()[1].min, c.bottomBarMin) << c.width;
        EXPECT_EQ(Overlay()[1].max, c.bottomBarMax) << c.width;
        EXPECT_EQ(Overlay()[2].min, c.centreMin) << c.width;
        EXPECT_EQ(Overlay()[3].min, glm::vec2(8)) << c.width;
        EXPECT_EQ(Overlay()[3].max, c.insetMax) << c.width;
        // What the layout query answers is what is drawn.
        const auto rect = engine::OverlaySystem::LayoutRect(*canvas->child(1), null_->surface());
        ASSERT_TRUE(rect.has_value());
        EXPECT_EQ(rect->min, c.bottomBarMin);
    }
}

// Two conversions in one: pixels are scaled to points, then y is flipped against the height in
// points. On the dense surface {200, 1400} halves to {100, 700}, and 720 - 700 = 20. Flipping
// against the pixel height without scaling would be right on the plain surface only.
TEST(OverlayPointer, InputPixelsFromTheBottomBecomePointsFromTheTop) {
    const engine::DrawingSurface plain{1280, 720, 1280, 720}, retina{1280, 720, 2560, 1440};
    EXPECT_EQ(engine::SurfacePointOfPointer({0, 0}, plain), glm::vec2(0, 720));
    EXPECT_EQ(engine::SurfacePointOfPointer({100, 700}, plain), glm::vec2(100, 20));
    EXPECT_EQ(engine::SurfacePointOfPointer({200, 1400}, retina), glm::vec2(100, 20));
}

// The scale is surface height over reference height, 1080 / 720 = 1.5, and applies to positions,
// sizes and corner radii alike: the far corner {110, 70} becomes {165, 105} and the radius 8
// becomes 12. The pixel height 2160 must not enter, or the factor would be 3.
TEST_F(OverlayTest, AReferenceHeightScalesTheLayoutAndKeepsPointsOnHighDpi) {
    GameObject* canvas = Canvas();
    canvas->GetComponent<engine::UiCanvas>()->referenceHeight = 720.0f;
    engine::UiImage* box = Image(canvas, "Box", {10, 20}, {100, 50});
    box->cornerRadius = 8.0f;
    // 1080 points high: everything half as large again. High DPI does not change points.
    null_->SetSurface({1920, 1080, 3840, 2160});
    Frame();
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_EQ(Overlay()[0].min, glm::vec2(15, 30));
    EXPECT_EQ(Overlay()[0].max, glm::vec2(165, 105));
    EXPECT_FLOAT_EQ(Overlay()[0].cornerRadius, 12.0f);
}

// One bar is reused for all cases, so the last one also shows that an image comes back after
// frames in which it drew nothing.
TEST_F(OverlayTest, FillAmountIsClampedAndAnEmptyFillDrawsNothing) {
    GameObject* canvas = Canvas();
    engine::UiImage* bar = Image(canvas, "Bar", {0, 0}, {200, 20});
    struct Case {
        float set;
        bool drawn;
        float drawnAs;
    };
    // NaN needs its own case because every ordered comparison with it is false, so a clamp made of
    // comparisons can let it through. It counts as empty, while infinity is clamped to full like
    // any value above one.
    const Case cases[] = {{0.25f, true, 0.25f},
                          {1.0f, true, 1.0f},
                          {1.7f, true, 1.0f},
                          {-0.5f, false, 0},
                          {0.0f, false, 0},
                          {std::numeric_limits<float>::quiet_NaN(), false, 0},
                          {std::numeric_limits<float>::infinity(), true, 1.0f}};
    for (const Case& c : cases) {
        bar->fillAmount = c.set;
        Frame();
        // Fatal, because the item is read by index right after.
        ASSERT_EQ(Overlay().size(), c.drawn ? 1u : 0u) << c.set;
        if (c.drawn) {
            EXPECT_FLOAT_EQ(Overlay()[0].fillAmount, c.drawnAs) << c.set;
        }
    }
}

// The coverage rule is tried directly, with no engine or frame. The GL tests compare real pixels
// with this same function, so its own answers are pinned down here by hand.
TEST(OverlayCoverage, FillCornersAndOriginsDecideThePointsCovered) {
    OverlayItem item;
    item.min = {0, 0};
    item.max = {100, 100};
    struct Case {
        const char* name;
        engine::FillMethod method;
        engine::FillOrigin origin;
        bool clockwise;
        float fill;
        glm::vec2 covered, uncovered;
    };
    using M = engine::FillMethod;
    using O = engine::FillOrigin;
    // Each pair of points lies just on either side of the fill's limit. With 0.3 of 100 points, a
    // bar from the left ends at x = 30, between 25 and 35; from the right it begins at 70, between
    // 65 and 75. For the ring from the left, a clockwise quarter runs from nine to twelve o'clock
    // and so takes the upper left.
    const Case cases[] = {
        {"bar from the left", M::Horizontal, O::Left, true, 0.3f, {25, 50}, {35, 50}},
        {"bar from the right", M::Horizontal, O::Right, true, 0.3f, {75, 50}, {65, 50}},
        {"level from the bottom", M::Vertical, O::Bottom, true, 0.3f, {50, 75}, {50, 65}},
        {"level from the top", M::Vertical, O::Top, true, 0.3f, {50, 25}, {50, 35}},
        // A quarter of a ring from twelve o'clock: clockwise the upper right, the other way the
        // upper left.
        {"ring clockwise", M::Radial360, O::Top, true, 0.25f, {80, 20}, {20, 20}},
        {"ring counterclockwise", M::Radial360, O::Top, false, 0.25f, {20, 20}, {80, 20}},
        {"ring from the left", M::Radial360, O::Left, true, 0.25f, {20, 20}, {20, 80}},
    };
    for (const Case& c : cases) {
        item.fillMethod = c.method;
        item.fillOrigin = c.origin;
        item.fillClockwise = c.clockwise;
        item.fillAmount = c.fill;
        EXPECT_TRUE(engine::OverlayQuadCovers(item, c.covered)) << c.name;
        EXPECT_FALSE(engine::OverlayQuadCovers(item, c.uncovered)) << c.name;
    }
    // Full again, so that the partial ring left over from the last case does not decide the corner
    // checks. The corner's arc has its centre at {20, 20}: {2, 2} is about 25.5 points away and
    // outside the radius of 20, {10, 10} is about 14.1 away and inside.
    item.fillAmount = 1.0f;
    item.cornerRadius = 20.0f;
    EXPECT_FALSE(engine::OverlayQuadCovers(item, {2, 2}));  // cut off by the rounded corner
    EXPECT_TRUE(engine::OverlayQuadCovers(item, {10, 10}));
    EXPECT_TRUE(engine::OverlayQuadCovers(item, {50, 1}));   // the straight edge is not rounded
    EXPECT_FALSE(engine::OverlayQuadCovers(item, {101, 50}));
}

// Follows one text from its component to the drawn item: kind, glyph count, outline and texture,
// then the same text again on a denser surface.
TEST_F(OverlayTest, TextItemsCarryTheirGlyphsAndAnOutline) {
    if (!HasFonts()) GTEST_SKIP() << "no DejaVu fonts installed here";
    GameObject* canvas = Canvas();
    GameObject* label = GameObject::Create("Points", canvas);
    label->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {20, 20}, {300, 40});
    auto* text = label->AddComponent<engine::UiText>("Punkte: 120");
    text->bold = true;
    text->outlineWidth = 1.5f;
    text->alignment = engine::TextAnchor::MiddleLeft;
    GameObject::Create("Empty", canvas)->AddComponent<engine::UiText>();
    Frame();
    ASSERT_EQ(Overlay().size(), 1u);  // an empty text draws nothing
    const OverlayItem* item = null_->FindText("Punkte: 120");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, OverlayItemKind::Text);
    // The string has eleven characters, one of them a space.
    EXPECT_EQ(item->glyphs.size(), 10u);  // the space has no picture
    EXPECT_FLOAT_EQ(item->outlineWidth, 1.5f);
    ASSERT_NE(item->texture, nullptr);
    EXPECT_EQ(item->texture->format, engine::OverlayTexture::Format::Alpha);
    // Left alignment starts the text at x = 20. A glyph's picture may reach out by the outline's
    // 1.5 points, and one more point is allowed for rounding, so 17.5 is the limit.
    EXPECT_GE(item->glyphs.front().min.x, 20.0f - 1.5f - 1.0f);
    // The label's measured size is what the text takes.
    EXPECT_GT(text->PreferredSize().x, 100.0f);
    // On a high-DPI surface the same points, from an atlas of twice the pixels.
    const glm::vec2 firstGlyph = item->glyphs.front().min;
    null_->SetSurface({1280, 720, 2560, 1440});
    Frame();
    item = null_->FindText("Punkte: 120");
    ASSERT_NE(item, nullptr);
    // Two pixels to a point, 2560 / 1280, make each texel half a point wide. Glyphs rasterised at
    // the larger size may round differently, hence the tolerance of one point on their positions.
    EXPECT_FLOAT_EQ(item->pointsPerTexel, 0.5f);
    EXPECT_NEAR(item->glyphs.front().min.x, firstGlyph.x, 1.0f);
    EXPECT_NEAR(item->glyphs.front().min.y, firstGlyph.y, 1.0f);
}

// Adds a tagged main camera and a labelled runner to the overlay scene. The camera is left at its
// initial place, and the tests put the runner along positive z to have it in view.
class WorldLabelTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // A fatal failure in the base `SetUp` returns only from there; going on would use an
        // engine that is not ready.
        if (HasFatalFailure()) return;
        if (!HasFonts()) GTEST_SKIP() << "no DejaVu fonts installed here";
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
        runner_ = GameObject::Create("Runner");
        label_ = runner_->AddComponent<engine::WorldLabel>();
        label_->text = "Zwacky";
        // With no offset the label hangs on the runner's own position, so the expected place on
        // screen follows from that position alone.
        label_->offset = {0, 0, 0};
    }
    GameObject* runner_ = nullptr;
    engine::WorldLabel* label_ = nullptr;
};

TEST_F(WorldLabelTest, ShownOverItsPointHiddenBehindTheCameraOffScreenOrFar) {
    struct Case {
        const char* name;
        glm::vec3 position;
        bool shown;
    };
    // The depth sign has to be tested before projecting: divided by its negative depth, {0, 0,
    // -10} would land in the middle of the picture just as {0, 0, 10} does. The sideways cases
    // differ by slope: 3 / 10 is well within the view, 30 / 5 far outside it.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"ahead to the right", {3, 0, 10}, true},
        {"behind the camera", {0, 0, -10}, false},
        {"right behind at the side", {3, 1, -0.5f}, false},
        {"off to the side of the picture", {30, 0, 5}, false},
        {"beyond the labels' reach", {0, 0, 80}, false},
    };
    for (const Case& c : cases) {
        runner_->transform().SetPosition(c.position);
        Frame();
        EXPECT_EQ(null_->FindText("Zwacky") != nullptr, c.shown) << c.name;
    }
    // Straight ahead: centred over the middle of the picture, standing on the point.
    runner_->transform().SetPosition({0, 0, 10});
    Frame();
    const OverlayItem* item = null_->FindText("Zwacky");
    ASSERT_NE(item, nullptr);
    // Starting from reversed extremes, the first glyph sets both corners, and the loop ends with
    // the box around all glyphs.
    glm::vec2 min(1e9f), max(-1e9f);
    for (const engine::OverlayGlyph& glyph : item->glyphs) {
        min = glm::min(min, glyph.min);
        max = glm::max(max, glyph.max);
    }
    // The point straight ahead projects to {640, 360}, the middle of the picture. The text is
    // centred on it across but stands on it in height, so its lower edge, not its middle, is
    // expected near 360, between 350 and 366.
    EXPECT_NEAR((min.x + max.x) / 2, 640.0f, 3.0f);
    EXPECT_LE(max.y, 360.0f + 6.0f);  // the descent of the letters may reach a little below
    EXPECT_GT(max.y, 360.0f - 10.0f);
}

// Drawing order is list order, so index 0 means underneath. The canvas has the default order 0 and
// the label still comes first.
TEST_F(WorldLabelTest, DrawnUnderTheInterfaceAndNotWithoutText) {
    runner_->transform().SetPosition({0, 0, 10});
    Image(Canvas(), "Panel", {0, 0}, {100, 100});
    Frame();
    ASSERT_EQ(Overlay().size(), 2u);
    EXPECT_EQ(Overlay()[0].text, "Zwacky");
    EXPECT_EQ(Overlay()[1].kind, OverlayItemKind::Quad);
    // Only the text is emptied; the component stays enabled on its object. The one item left is
    // the panel.
    label_->text.clear();
    Frame();
    EXPECT_EQ(Overlay().size(), 1u);
}

// Drives the display through a scripted key and a clock of its own, so neither a keyboard nor the
// machine's speed can change the result.
TEST_F(OverlayTest, TheFrameTimeDisplayToggles) {
    if (!HasFonts()) GTEST_SKIP() << "no DejaVu fonts installed here";
    engine::ScriptedInput& input = engine::InputService::Of(*engine_).UseScriptedSource();
    Frame();  // the display is made with the first frame drawn
    auto& display = engine_->Service<engine::FrameTimeOverlay>();
    // A clock of 20 ms frames.
    double now = 0.0;
    // The clock moves on by 20 ms at each reading. It holds `now` by reference, so `now` has to
    // outlive the frames that read it.
    display.SetClock([&now] { return now += 0.020; });
    // Returns the displayed text, or an empty string when no text item with "FPS" was drawn, so
    // one helper answers both whether it shows and what.
    auto shown = [&] {
        for (const OverlayItem& item : Overlay())
            if (item.kind == OverlayItemKind::Text && item.text.find("FPS") != std::string::npos) return item.text;
        return std::string();
    };
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(shown(), "") << "off until asked for";
    input.Press("ToggleFrameTime");
    Frame();
    // 1 / 0.020 s gives the 50.
    EXPECT_EQ(shown(), "20.0 ms  50 FPS");
    // Top-left, on a panel drawn before it.
    ASSERT_GE(Overlay().size(), 2u);
    // The text is the last item and its panel the one before, so the display lies over everything
    // else. The index needs at least two items, which the fatal check above ensures.
    EXPECT_LT(Overlay()[Overlay().size() - 2].min.x, 20.0f);
    EXPECT_LT(Overlay()[Overlay().size() - 2].min.y, 20.0f);
    Frame();
    EXPECT_EQ(shown(), "20.0 ms  50 FPS") << "stays on while the key is up";
    input.Press("ToggleFrameTime");
    Frame();
    EXPECT_EQ(shown(), "");
}

// The display is never switched on here, so the average has to be kept while it is off.
TEST(FrameTimeAverage, AveragesTheLastFramesOnly) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto& display = engine.Service<engine::FrameTimeOverlay>();
    double now = 0.0, step = 0.100;
    // `step` is held by reference too, so changing it below alters the very next reading.
    display.SetClock([&] { return now += step; });
    for (int i = 0; i < 5; ++i) engine.Frame();
    EXPECT_NEAR(display.averageFrameSeconds(), 0.100, 1e-9);
    // After a window of faster frames the slow ones are forgotten.
    step = 0.010;
    // Exactly one window of fast frames must push out the slow ones. A single 0.100 left among the
    // 0.010 samples would raise the mean by 0.090 / `kWindow`, far above the tolerance.
    for (std::size_t i = 0; i < engine::FrameTimeOverlay::kWindow; ++i) engine.Frame();
    EXPECT_NEAR(display.averageFrameSeconds(), 0.010, 1e-9);
    EXPECT_EQ(display.Text(), "10.0 ms  100 FPS");
}

}  // namespace
