// The race canvas as the screens find it: its progress bars coloured after the runners, a message
// box that always shows its frame and OK with the one text, screens that come and go on their
// triggers, the countdown's pop, the players' tiles, every fixed text in both languages, and the
// lanes' middle kept free.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/look/RunnerLook.h"
#include "content/ui/ConnectedPlayerTemplates.h"
#include "content/ui/PanelAnimation.h"
#include "content/ui/RaceCanvas.h"
#include "content/ui/TouchControls.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MethodTable.h"
#include "engine/core/Log.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/ui/UIController.h"
#include "game/ui/UILocalization.h"
#include "game/ui/UILocalize.h"
#include "shared/match/PlayerType.h"
#include "shared/net/LobbyMessages.h"
#include "support/EngineFixture.h"

namespace {

// Both the engine's step and the divisor in Seconds, so a wait given in seconds turns into the
// number of frames that really covers it. The two must stay the same value.
constexpr float kCanvasStep = 1.0f / 60.0f;

// Hears the last frame of a screen's hide animation, as the screens' own receiver does.
class HideProbe : public engine::ComponentOf<HideProbe> {
public:
    // Starts at zero for each screen, because the test adds a fresh probe every time round its
    // loop.
    int calls = 0;
    void DisableOnAnimationFinished() { ++calls; }
};
// Initialising this constant is what binds the method. The string is the name a caller looks it up
// by, so it has to stay the same as the name the hide animation calls.
const bool kHideProbeMethods =
    engine::MethodTable<HideProbe>::Bind({{"DisableOnAnimationFinished", &HideProbe::DisableOnAnimationFinished}});

// The type doubles as the nickname, so a runner can be told apart by either. Fields not set here
// keep their defaults.
rampion::PlayerProperties RosterEntry(int index, const std::string& type) {
    rampion::PlayerProperties runner;
    runner.index = index;
    runner.type = type;
    runner.nickname = type;
    return runner;
}

// Fills the match before the canvas is built from it, because the builder takes the match by
// pointer and picks slots and colours from the roster. The tile templates are registered here
// once, which makes the call in the tile test the second one.
class RaceCanvasTest : public testing_support::EngineTest {
protected:
    RaceCanvasTest() : EngineTest(kCanvasStep) {
        engine().CreateScene("Wildwest");
        match.myIndex = 2;
        // The list is not in index order: index 2 stands at position 1 and index 1 at position 2.
        // Code that took the position for the index would find Lisette where the local runner
        // Haeberle belongs, and the colour test would fail.
        match.players = {RosterEntry(0, "Big Tumbleweed"), RosterEntry(2, "Haeberle"), RosterEntry(1, "Lisette"), RosterEntry(3, "Sepperl")};
        canvas = content::ui::BuildRaceCanvas(&match);
        content::ui::RegisterConnectedPlayerTemplates(engine());
        Frames(1);
    }

    // A missing name is recorded as a failure but the test goes on, since ASSERT cannot be used in
    // a function that returns a value. Callers get null then and must check before they rely on
    // the object. Only the fixture's own canvas is searched, and the tests count on it finding
    // objects that are switched off as well.
    engine::GameObject* Named(const std::string& name) const {
        engine::GameObject* found = canvas->FindDescendant(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The cast cuts off the fraction, and the two extra frames make up for it with some to spare.
    // For example 0.26 seconds is 15.6 steps, cut to 15, so 17 frames run, about 0.283 seconds.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kCanvasStep) + 2); }

    rampion::JoinMatchMessage match;
    engine::GameObject* canvas = nullptr;
};

TEST_F(RaceCanvasTest, TheScreenControllerAndTheTextTableWorkOnTheCanvas) {
    engine::GameObject* object = engine::Find(content::ui::kUiControllerObject);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetComponent<rampion::UIController>(), nullptr);
    EXPECT_EQ(object->GetComponent<rampion::UIController>()->gameCanvas, canvas);
    // The fixture builds no other canvas, so this slot of the controller has to stay empty.
    EXPECT_EQ(object->GetComponent<rampion::UIController>()->menueCanvas, nullptr);
    ASSERT_NE(object->GetComponent<rampion::UILocalization>(), nullptr);
    EXPECT_EQ(object->GetComponent<rampion::UILocalization>()->canvas, canvas);
}

// Bar names count from 1 and slots from 0. With indices 0 and 2 swapped, slot 2 belongs to index
// 0, so Distance 3 wears Big Tumbleweed's colour, while indices 1 and 3 keep their own slots.
TEST_F(RaceCanvasTest, EachProgressBarWearsTheColourOfTheRunnerWhoseSlotItIs) {
    // The local runner (index 2) has slot 0 and trades places with index 0.
    const std::map<std::string, std::string> runnerOfBar = {
        {"Distance 1", "Haeberle"}, {"Distance 2", "Lisette"}, {"Distance 3", "Big Tumbleweed"}, {"Distance 4", "Sepperl"}};
    float localWidth = 0.0f;
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
    for (const auto& [bar, runner] : runnerOfBar) {
        SCOPED_TRACE(bar);
        const auto* fill = Named(bar)->FindDescendant("Fill")->GetComponent<engine::UiImage>();
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->color, content::look::ColorsOf(runner).main);
        const float width = engine::OverlaySystem::LayoutRect(*Named(bar), surface)->size().x;
        // The map hands out its keys in sorted order, so Distance 1 comes first and sets the width
        // the other three are compared with. A bar whose name sorted before it would be compared
        // with zero and fail.
        if (bar == "Distance 1")
            localWidth = width;
        else
            EXPECT_GT(localWidth, width) << "the local runner's bar is the largest";
    }
}

// What the message box does when it shows a message: everything in it off but what is tagged
// "DontHide", then the one text and picture on.
void ShowAsTheMessageBoxDoes(engine::GameObject& box, engine::GameObject& text, engine::GameObject* image) {
    std::vector<engine::GameObject*> all = {&box};
    // The list grows while it is walked, which gathers the whole tree level by level. It goes by
    // index because push_back may move the storage and would leave an iterator dangling.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const auto& child : all[i]->children()) all.push_back(child.get());
    // This sets each object's own switch, the box's included. A child shows only if everything
    // above it is on too, so the box and whatever else stands above the text must carry the tag;
    // switching the text on afterwards does not switch on its parents.
    for (engine::GameObject* object : all) object->SetActive(object->CompareTag(content::ui::kDontHideTag));
    text.SetActive(true);
    if (image) image->SetActive(true);
}

// Nothing is reset between rounds, so each message starts from what the one before left on. The
// pictures just take turns by i % 3, whatever the text says: the text at index 3 gets the picture
// at index 0 again.
TEST_F(RaceCanvasTest, TheMessageBoxShowsItsFrameAndOkWithTheOneTextWhateverCameBefore) {
    const std::vector<std::string> texts = {
        "No Connection - Text", "Existing Purchase Pending - Text", "Payment Declined - Text",
        "Product unavailable - Text", "Purchasing unavailable - Text", "Signature invalid - Text",
        "User cancelled - Text", "Duplicate Transaction - Text", "Ad watched - Text", "Ad skipped - Text",
        "Purchase Succeeded - Text", "Purchase Failed - Text", "Restore Purchases Succeeded - Text",
        "Restore Purchases Failed - Text", "Server Error - Text", "Server Info - Text",
        "Restore Purchase Confirmation - Text"};
    const std::vector<std::string> images = {"Succeeded - Image", "Cancelled - Image", "Ad watched - Image"};
    engine::GameObject* box = Named("Screen - Message Box");
    ASSERT_NE(box, nullptr);
    // The confirmation's Yes and No were on (they are switched on after the message is shown).
    box->SetActive(true);
    Named("Button Yes")->SetActive(true);
    Named("Button No")->SetActive(true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        engine::GameObject* text = Named(texts[i]);
        engine::GameObject* image = Named(images[i % images.size()]);
        ASSERT_TRUE(text && image);
        ShowAsTheMessageBoxDoes(*box, *text, image);
        EXPECT_TRUE(text->activeInHierarchy());
        EXPECT_NE(text->GetComponent<engine::UiText>(), nullptr);
        EXPECT_TRUE(image->activeInHierarchy());
        EXPECT_NE(image->GetComponent<engine::UiImage>(), nullptr);
        EXPECT_TRUE(box->FindDescendant("Frame")->activeInHierarchy());
        EXPECT_TRUE(box->FindDescendant("Background")->activeInHierarchy());
        engine::GameObject* ok = Named("Button OK");
        // The label loop passes true to get switched-off labels as well; without it a hidden label
        // would drop out of the loop instead of failing. The loop over everything shown leaves it
        // out, because there only what is visible counts.
        EXPECT_TRUE(ok->activeInHierarchy());
        // Its label shows with it.
        for (const auto* label : ok->GetComponentsInChildren<engine::UiText>(true))
            EXPECT_TRUE(label->gameObject()->activeInHierarchy());
        EXPECT_FALSE(Named("Button Yes")->activeInHierarchy());
        EXPECT_FALSE(Named("Button No")->activeInHierarchy());
        // Every other text and picture is off; whatever shows is in the box's frame, the text,
        // the picture or OK.
        for (const auto* shown : box->GetComponentsInChildren<engine::UiText>())
            EXPECT_TRUE(shown->gameObject() == text || shown->gameObject() == image || ok->IsAncestorOf(shown->gameObject()) ||
                        shown->gameObject() == ok)
                << shown->gameObject()->name();
    }
    // Yes and No show with their labels once switched on.
    ShowAsTheMessageBoxDoes(*box, *Named("Restore Purchase Confirmation - Text"), nullptr);
    // OK keeps its tag and would stay on after the message is shown, so the question with Yes and
    // No has to switch it off by hand.
    Named("Button OK")->SetActive(false);
    for (const char* name : {"Button Yes", "Button No"}) {
        Named(name)->SetActive(true);
        for (const auto* label : Named(name)->GetComponentsInChildren<engine::UiText>(true))
            EXPECT_TRUE(label->gameObject()->activeInHierarchy()) << name;
    }
}

// Each screen goes through one full round: Show, a look in the middle of the fade, at rest, Hide,
// a look in the middle again, and the end. The early looks need fades longer than the few frames
// run before them, so very short show or hide times would break this test and not only the
// screens.
TEST_F(RaceCanvasTest, EveryScreenFadesInOnShowAndEndsItsHideForTheReceiver) {
    for (const char* name : {"Screen - Displays & Controls", "Screen - Countdown", "Screen - Tutorial Movement",
                             "Screen - Tutorial Slide", "Screen - Tutorial Jump", "Screen - Tutorial Punch",
                             "Screen - Message Box", "Screen - Search Players", "Screen - Loading Level"}) {
        SCOPED_TRACE(name);
        engine::GameObject* screen = Named(name);
        ASSERT_NE(screen, nullptr);
        auto* animator = screen->GetComponent<engine::Animator>();
        auto* group = screen->GetComponent<engine::CanvasGroup>();
        ASSERT_TRUE(animator && group);
        // The probe sits on the same object as the animator, beside the screen's own receiver, and
        // listens for the same method name.
        auto* probe = screen->AddComponent<HideProbe>();
        screen->SetActive(true);
        animator->SetTrigger("Show");
        // Two frames are about 0.033 seconds: enough for the trigger to be taken and the alpha to
        // leave zero, but not for the fade to end.
        Frames(2);
        EXPECT_EQ(animator->CurrentStateName(), "Showing");
        EXPECT_GT(group->alpha, 0.0f);
        EXPECT_LT(group->alpha, 1.0f) << "fading in";
        // Counts the whole show time again on top of the two frames already run, so the fade is
        // certainly over.
        Seconds(content::ui::kShowSeconds);
        EXPECT_EQ(animator->CurrentStateName(), "Visible");
        EXPECT_EQ(group->alpha, 1.0f);
        EXPECT_EQ(screen->transform().localPosition, glm::vec3(0.0f)) << "back in its place";

        animator->SetTrigger("Hide");
        Frames(3);
        EXPECT_LT(group->alpha, 1.0f) << "fading out";
        EXPECT_EQ(probe->calls, 0) << "not before the hide is over";
        Seconds(content::ui::kHideSeconds);
        // The receiver switches the screen off at the hide's last frame, which may end the step
        // before the probe hears it.
        EXPECT_TRUE(probe->calls == 1 || !screen->activeSelf()) << probe->calls;
        engine::Destroy(probe);
        Frames(1);
    }
}

// The number is back at scale 1 at the end of each round, so a second or third Show that did not
// start the pop again would fail the check for more than 1.3. The count only labels the failures;
// the text itself is not changed.
TEST_F(RaceCanvasTest, TheCountdownNumberPopsInOnEachShow) {
    engine::GameObject* number = Named("Text Countdown");
    auto* animator = number->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (int count = 3; count >= 1; --count) {
        SCOPED_TRACE(count);
        animator->SetTrigger("Show");
        Frames(1);
        // One frame in, the number has to be still near its largest, and it may never be larger
        // than kPopScale.
        EXPECT_GT(number->transform().localScale.x, 1.3f);
        EXPECT_LE(number->transform().localScale.x, content::ui::kPopScale);
        Seconds(content::ui::kPopSeconds);
        EXPECT_FLOAT_EQ(number->transform().localScale.x, 1.0f);
    }
}

TEST_F(RaceCanvasTest, EveryCharacterHasAConnectedPlayerTileWithBothNameLabels) {
    // Begins after the fixture's first registration, so it holds only what the second one logs. A
    // complaint about templates that already exist would show up here.
    engine::LogCapture capture;
    content::ui::RegisterConnectedPlayerTemplates(engine());  // a second time: nothing changes
    EXPECT_TRUE(capture.Entries().empty());
    // Walks the game's own list of characters, so one added there without a tile fails here.
    for (const std::string& character : rampion::PlayerType::GetClientValues()) {
        SCOPED_TRACE(character);
        const engine::GameObject* tile = engine().LoadTemplate("Prefabs/Players/Connected " + character);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->GetComponent<engine::UiImage>() != nullptr, true);
        for (const char* label : {"Player Name Text", "Player Name Text - Selected"}) {
            const engine::GameObject* found = tile->FindDescendant(label);
            ASSERT_NE(found, nullptr) << label;
            EXPECT_NE(found->GetComponent<engine::UiText>(), nullptr) << label;
        }
        const engine::GameObject* band = tile->FindDescendant("Colour Band");
        ASSERT_NE(band, nullptr);
        // The same colour table as for the progress bars, so a runner has one colour in both
        // places.
        EXPECT_EQ(band->GetComponent<engine::UiImage>()->color, content::look::ColorsOf(character).main);
    }
}

// A file that cannot be opened is recorded as a failure and gives an empty table, so the checks on
// its keys fail as well.
std::map<std::string, std::string> ReadTextTable(const std::string& language) {
    // Binary mode keeps a carriage return in the line on every platform, where the check below can
    // see it. Text mode on Windows would swallow it.
    std::ifstream file(std::string(RR_SOURCE_DIR) + "/assets/localization/" + language + ".txt", std::ios::binary);
    EXPECT_TRUE(file.good()) << language;
    std::map<std::string, std::string> table;
    std::string line;
    while (std::getline(file, line)) {
        EXPECT_EQ(line.find('\r'), std::string::npos) << language << ": " << line;
        if (line.empty()) continue;  // a line without "=" is no entry; blank lines part the blocks
        // Splits at the first equals sign, so the words may contain more of them: "A=b=c" gives
        // the key "A" and the words "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            ADD_FAILURE() << language << ": not key=value: " << line;
            continue;
        }
        // emplace does not overwrite, so with a repeated key the first words stay in the table and
        // the second entry is reported.
        EXPECT_TRUE(table.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            << language << ": twice: " << line.substr(0, equals);
    }
    return table;
}

// Checks both ways: from the labels on the canvas to the tables, and from the English table to the
// German one. Labels on screens that are switched off are included.
TEST_F(RaceCanvasTest, EveryFixedTextHasItsWordsInEnglishAndGerman) {
    const std::map<std::string, std::string> english = ReadTextTable("English");
    const std::map<std::string, std::string> german = ReadTextTable("German");
    std::set<std::string> keys;
    for (const auto* marker : canvas->GetComponentsInChildren<rampion::UILocalize>(true)) {
        keys.insert(marker->key);
        SCOPED_TRACE(marker->key);
        ASSERT_NE(marker->text, nullptr) << marker->gameObject()->name();
        EXPECT_EQ(english.count(marker->key), 1u);
        EXPECT_EQ(german.count(marker->key), 1u);
        // Until the table is read, the label shows the English words.
        if (english.count(marker->key)) {
            // The count is checked first because at() throws on a missing key, which would end the
            // test before the other labels are looked at.
            EXPECT_EQ(marker->text->text, english.at(marker->key));
        }
    }
    // The loop above can only judge markers that exist. This list catches a label that has lost
    // its marker altogether.
    for (const char* key : {"Tutorial Movement", "Tutorial Slide", "Tutorial Jump", "Tutorial Punch", "Button OK",
                            "Button Yes", "Button No", "Button Close", "Message No Connection"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    // The server's texts are not the table's.
    for (const char* name : {"Server Error - Text", "Server Info - Text"})
        EXPECT_EQ(Named(name)->GetComponent<rampion::UILocalize>(), nullptr) << name;
    // Covers keys that no label on this canvas uses too.
    for (const auto& [key, words] : english) {
        EXPECT_EQ(german.count(key), 1u) << "no German for " << key;
        EXPECT_FALSE(words.empty()) << key;
    }
}

TEST_F(RaceCanvasTest, WhileTheRaceRunsNothingCoversTheMiddleOfTheLanes) {
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
    // The middle third of the picture, below the numbers at the top.
    const float third = static_cast<float>(surface.widthPoints) / 3.0f;
    // In a window of 1280 by 720 this runs from about (427, 110) to (853, 720), with y growing
    // downwards.
    const engine::ScreenRect lanes{{third, 110.0f}, {2.0f * third, static_cast<float>(surface.heightPoints)}};
    std::vector<engine::GameObject*> screens = {Named("Screen - Displays & Controls")};
    for (const char* hint : {"Screen - Tutorial Movement", "Screen - Tutorial Slide", "Screen - Tutorial Jump",
                             "Screen - Tutorial Punch"})
        screens.push_back(Named(hint));
    for (engine::GameObject* screen : screens) {
        screen->SetActive(true);
        // Only what is switched on below the screen is gathered, so a hidden part may lie over the
        // lanes without failing.
        std::vector<const engine::GameObject*> drawn;
        for (const auto* image : screen->GetComponentsInChildren<engine::UiImage>()) drawn.push_back(image->gameObject());
        for (const auto* text : screen->GetComponentsInChildren<engine::UiText>()) drawn.push_back(text->gameObject());
        // Without this, a screen that draws nothing would pass with nothing checked.
        EXPECT_FALSE(drawn.empty());
        for (const engine::GameObject* object : drawn) {
            const engine::ScreenRect rect = *engine::OverlaySystem::LayoutRect(*object, surface);
            // Being clear on one side is enough, and touching edges count as clear. A rectangle
            // from x 300 to 500 passes if it ends at y 110 or above, but fails if it reaches y
            // 200.
            const bool apart = rect.max.x <= lanes.min.x || rect.min.x >= lanes.max.x || rect.max.y <= lanes.min.y ||
                               rect.min.y >= lanes.max.y;
            EXPECT_TRUE(apart) << screen->name() << " / " << object->name() << " at (" << rect.min.x << ", "
                               << rect.min.y << ") - (" << rect.max.x << ", " << rect.max.y << ")";
        }
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 100 and
// 100 to 200 are apart.
bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(RaceCanvasTest, TheTouchControlsLeaveEveryNumberBarAndTheRingInSight) {
    // The setting has to be on while the canvas is built and is taken back straight after, so that
    // canvases built later in the same process do not get touch controls as well.
    content::ui::ForceTouchControls(true);
    engine::GameObject* touchCanvas = content::ui::BuildRaceCanvas(&match);
    content::ui::ForceTouchControls(false);
    Frames(1);
    // Searched from the new canvas and not through Named, which would look in the fixture's
    // canvas, built without the forced setting.
    engine::GameObject* hud = touchCanvas->FindDescendant("Screen - Displays & Controls");
    engine::GameObject* touch = hud->FindDescendant("Touch Controls");
    ASSERT_NE(touch, nullptr);
    const auto* controls = touch->GetComponent<content::ui::TouchControls>();
    ASSERT_NE(controls, nullptr);
    const engine::DrawingSurface surface = engine::RenderServer::Of(engine()).surface();
    for (const engine::GameObject* control : {controls->joystick, controls->jumpButton, controls->slideButton}) {
        const engine::ScreenRect area = *engine::OverlaySystem::LayoutRect(*control, surface);
        for (const auto* image : hud->GetComponentsInChildren<engine::UiImage>()) {
            const engine::GameObject* object = image->gameObject();
            // The controls' own pictures would overlap themselves, and the screen is the root that
            // holds the controls, so neither counts as covered.
            if (touch->IsAncestorOf(object) || object == hud) continue;
            EXPECT_FALSE(Overlap(area, *engine::OverlaySystem::LayoutRect(*object, surface)))
                << control->name() << " covers " << object->name();
        }
    }
}

}  // namespace
