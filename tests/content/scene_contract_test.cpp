/*
 * Boots the game's scenes, drives them with the events the game itself publishes, and checks what
 * stands in them after a number of frames. Two static tables list the canvas objects with their
 * parents and kinds; a helper for each canvas walks its table, and the menu's table borrows the
 * shared screens from the race's. The first test visits the menu and then the levels with a roster
 * of its own, clearing one log capture between levels. The second leaves the roster to the offline
 * simulator and records the bus events in a journal until the finished screen.
 */
#include <gtest/gtest.h>

#include "support/GameScenesFixture.h"

#include "content/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/ui/UIController.h"
#include "shared/match/PlayerType.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/presentation/CameraBlendingController.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "game/track/TileController.h"
#include "shared/match/LevelType.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include <chrono>
#include <deque>
#include <string_view>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Every shipped scene loads through the scene controller and runs for a while without a single
// failed lookup: the object names the game looks up are a contract with the scenes.
class SceneContractTest : public testing_support::GameScenesTest {
protected:
    SceneContractTest() : GameScenesTest("scene-contract") {}
    // An entry fails if its text holds "not found", whatever its level, or if it is an error,
    // whatever its text. All entries are gone through, so one run reports all the failures, each
    // with the scene it belongs to.
    void ExpectNoFailedLookups(const engine::LogCapture& capture, const std::string& where) {
        for (const auto& entry : capture.Entries()) {
            EXPECT_EQ(entry.text.find("not found"), std::string::npos) << where << ": " << entry.text;
            EXPECT_NE(entry.level, engine::LogLevel::Error) << where << ": " << entry.text;
        }
    }
    // The race canvas's objects the screen controller finds by name, each below the screen it is
    // looked up under ("" for the canvas itself), and what the controller takes from it.
    enum class Kind { Object, Text, Slider, Image, Button, Toggle, InputField };
    // One row of a table. The two pointers own nothing, so they must point at literals or at
    // strings that live as long as the static table.
    struct Named {
        const char* under;
        const char* name;
        Kind kind;
    };
    // Built on the first call and shared from then on. The screen names are static because the
    // lambda that builds the list captures nothing and could not use ordinary locals that are not
    // constants.
    static const std::vector<Named>& RaceCanvasObjects() {
        static const char* kHud = "Screen - Displays & Controls";
        static const char* kBox = "Screen - Message Box";
        static const char* kFinished = "Screen - Finished Screen";
        static const char* kFinishedTutorial = "Screen - Finished Screen Tutorial";
        static const std::vector<Named> objects = [] {
            std::vector<Named> list = {
            {"", kHud, Kind::Object}, {kHud, "Points Text", Kind::Text}, {kHud, "Distance Text", Kind::Text},
            {kHud, "Time Text", Kind::Text}, {kHud, "Distance 1", Kind::Slider}, {kHud, "Distance 2", Kind::Slider},
            {kHud, "Distance 3", Kind::Slider}, {kHud, "Distance 4", Kind::Slider},
            {kHud, "Outter Ring Filled", Kind::Image}, {kHud, "Power Text", Kind::Text},
            {"", "Screen - Countdown", Kind::Object}, {"Screen - Countdown", "Text Countdown", Kind::Text},
            {"Screen - Countdown", "Background Bar", Kind::Object}, {"", "Screen - Tutorial Movement", Kind::Object},
            {"", "Screen - Tutorial Slide", Kind::Object}, {"", "Screen - Tutorial Jump", Kind::Object},
            {"", "Screen - Tutorial Punch", Kind::Object}, {"", kBox, Kind::Object},
            {kBox, "Button OK", Kind::Object}, {kBox, "Succeeded - Image", Kind::Image},
            {kBox, "Cancelled - Image", Kind::Image}, {kBox, "Ad watched - Image", Kind::Image},
            {kBox, "No Connection - Text", Kind::Text}, {kBox, "Existing Purchase Pending - Text", Kind::Text},
            {kBox, "Payment Declined - Text", Kind::Text}, {kBox, "Product unavailable - Text", Kind::Text},
            {kBox, "Purchasing unavailable - Text", Kind::Text}, {kBox, "Signature invalid - Text", Kind::Text},
            {kBox, "User cancelled - Text", Kind::Text}, {kBox, "Duplicate Transaction - Text", Kind::Text},
            {kBox, "Ad watched - Text", Kind::Text}, {kBox, "Ad skipped - Text", Kind::Text},
            {kBox, "Purchase Succeeded - Text", Kind::Text}, {kBox, "Purchase Failed - Text", Kind::Text},
            {kBox, "Restore Purchases Succeeded - Text", Kind::Text}, {kBox, "Restore Purchases Failed - Text", Kind::Text},
            {kBox, "Server Error - Text", Kind::Text}, {kBox, "Server Info - Text", Kind::Text},
            {kBox, "Restore Purchase Confirmation - Text", Kind::Text}, {kBox, "Button Yes", Kind::Object},
            {kBox, "Button No", Kind::Object}, {"", "Screen - Search Players", Kind::Object},
            {"Screen - Search Players", "Button Close", Kind::Object}, {"", "Screen - Loading Level", Kind::Object},
            {"Screen - Loading Level", "Progress Bar Progress", Kind::Image},
            {"", kFinished, Kind::Object}, {kFinished, "Home Button", Kind::Object},
            {kFinished, "Shop Button", Kind::Object}, {kFinished, "Button Continue", Kind::Object},
            {kFinished, "Current Diamonds Text", Kind::Text}, {kFinished, "Position 2 - Diamonds", Kind::Object},
            {kFinished, "Position 3 - Diamonds", Kind::Object}, {kFinished, "Coins Text", Kind::Text},
            {kFinished, "Time Text", Kind::Text}, {kFinished, "Progress Bar Progress", Kind::Image},
            {kFinished, "Progress Bar Text", Kind::Text}, {"", kFinishedTutorial, Kind::Object},
            {kFinishedTutorial, "Home Button", Kind::Object}, {kFinishedTutorial, "Shop Button", Kind::Object},
            {kFinishedTutorial, "Button Continue", Kind::Object},
            };
            // The finished screen's rows and diamond slots, numbered from 1.
            static const std::vector<std::string> numbered = [] {
                // The rows keep pointers into these strings, so the list is static and is complete
                // before the first pointer is taken. Four places with eight patterns give 32
                // names.
                std::vector<std::string> names;
                for (const char* n : {"1", "2", "3", "4"})
                    for (const char* pattern : {"Position # Label", "Position # Text", "Position # Label - Player",
                                                "Position # Text - Player", "Position # Label - Open",
                                                "Position # Text - Open", "Diamond # - Full", "Diamond # - Empty"}) {
                        std::string name = pattern;
                        // "Position # Label" with "3" becomes "Position 3 Label". A pattern must
                        // hold a '#': without one, find returns npos and replace throws.
                        name.replace(name.find('#'), 1, n);
                        names.push_back(name);
                    }
                return names;
            }();
            for (const std::string& name : numbered) {
                // Decides from the name whether a text component is required. "Position 1 Text"
                // and "Position 1 Text - Player" are texts; "Position 1 Text - Open" is a plain
                // object because of "Open", and so are the labels and "Diamond 1 - Full".
                const bool text = name.find(" Text") != std::string::npos && name.find("Open") == std::string::npos;
                list.push_back({kFinished, name.c_str(), text ? Kind::Text : Kind::Object});
            }
            return list;
        }();
        return objects;
    }
    // Checks the race canvas of the level now loaded. A failed ASSERT leaves only this helper: the
    // calling test goes on with its next check, and the rows after the failed one are not looked
    // at.
    void ExpectTheRaceCanvas(const std::string& level) {
        engine::GameObject* canvas = engine::Find("Race Canvas");
        ASSERT_NE(canvas, nullptr) << level;
        ASSERT_NE(canvas->GetComponent<engine::UiCanvas>(), nullptr);
        EXPECT_EQ(canvas->GetComponent<engine::UiCanvas>()->referenceHeight, 720.0f);
        engine::GameObject* controller = engine::Find("UI Controller");
        ASSERT_NE(controller, nullptr) << level;
        ASSERT_NE(controller->GetComponent<rampion::UIController>(), nullptr);
        // Finding both objects is not enough; the controller must also be linked to this very
        // canvas.
        EXPECT_EQ(controller->GetComponent<rampion::UIController>()->gameCanvas, canvas);
        for (const Named& named : RaceCanvasObjects()) {
            SCOPED_TRACE(level + ": " + named.name);
            // An empty parent name means the canvas itself: its first character is the terminating
            // zero. Otherwise the parent screen is found first, because names repeat: "Time Text"
            // exists under the race display and under the finished screen, and a search from the
            // canvas could not tell them apart.
            engine::GameObject* parent = *named.under ? canvas->FindDescendant(named.under) : canvas;
            ASSERT_NE(parent, nullptr) << named.under;
            const engine::GameObject* object = parent->FindDescendant(named.name);
            ASSERT_NE(object, nullptr);
            // The race table uses four kinds: plain objects, texts, images and sliders. A row of
            // another kind would be checked for existence alone until a branch for it is added
            // here.
            if (named.kind == Kind::Text) {
                EXPECT_NE(object->GetComponent<engine::UiText>(), nullptr);
            }
            if (named.kind == Kind::Image) {
                EXPECT_NE(object->GetComponent<engine::UiImage>(), nullptr);
            }
            if (named.kind == Kind::Slider) {
                ASSERT_NE(object->GetComponent<engine::Slider>(), nullptr);
                // A slider without its fill image would be present but have nothing to show the
                // distance with, so the link is required as well.
                EXPECT_NE(object->GetComponent<engine::Slider>()->fillImage, nullptr);
            }
            // Every screen is shown and hidden through its animator's triggers.
            if (std::string_view(named.name).starts_with("Screen - ")) {
                const auto* animator = object->GetComponent<engine::Animator>();
                ASSERT_NE(animator, nullptr);
                EXPECT_TRUE(animator->HasParameter("Show"));
                EXPECT_TRUE(animator->HasParameter("Hide"));
            }
        }
        // The countdown number is animated on its own, apart from the screen around it, and its
        // name does not start with "Screen - ", so the loop did not check its animator. The loop
        // did prove that the object exists, or the helper would have returned by now.
        const auto* number = canvas->FindDescendant("Text Countdown")->GetComponent<engine::Animator>();
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->HasParameter("Show"));
        // These templates are loaded by a path that ends in the character's name, so a new
        // character needs one as well.
        for (const std::string& character : rampion::PlayerType::GetClientValues())
            EXPECT_NE(engine_->LoadTemplate("Prefabs/Players/Connected " + character), nullptr) << character;
    }
    // The menu canvas's objects the screen controller finds by name, the same way.
    static const std::vector<Named>& MenuCanvasObjects() {
        // Rows with an empty parent are the canvas's own screens, and the check asks more of them
        // than of nested ones. A dialog such as the purchase confirmation has a row under the
        // character panel and is then named as the parent of its own buttons.
        static const std::vector<Named> objects = [] {
            const char* kMain = "Main Menu Panel";
            const char* kCharacters = "Character Panel";
            const char* kConfirm = "Confirm Purchase Panel";
            const char* kNoCredit = "Not Enough Credit Panel";
            const char* kShop = "Shop Panel";
            const char* kSettings = "Settings Panel";
            const char* kCredits = "Credits Panel";
            std::vector<Named> list = {
                {"", "Background", Kind::Object}, {"", kMain, Kind::Object},
                {kMain, "Start Button", Kind::Button}, {kMain, "Character Button", Kind::Button},
                {kMain, "Shop Button", Kind::Button}, {kMain, "Settings Button", Kind::Button},
                {kMain, "Login Button", Kind::Button}, {kMain, "Quit Button", Kind::Button},
                {kMain, "Info Button", Kind::Button}, {kMain, "Player Name Text", Kind::Text},
                {kMain, "Current Diamonds Text", Kind::Text}, {"", kCharacters, Kind::Object},
                {kCharacters, "Character OK Button", Kind::Button}, {kCharacters, "Current Diamonds Text", Kind::Text},
                {kCharacters, kConfirm, Kind::Object}, {kConfirm, "Button Yes", Kind::Button},
                {kConfirm, "Button No", Kind::Button}, {kConfirm, "Purchase Outfit Price Text", Kind::Text},
                {kCharacters, kNoCredit, Kind::Object}, {kNoCredit, "Button Show Ad", Kind::Button},
                {kNoCredit, "Button OK", Kind::Button}, {kNoCredit, "Current Diamonds Text", Kind::Text},
                {"", "Login Panel", Kind::Object}, {"Login Panel", "Login Ok Button", Kind::Button},
                {"Login Panel", "Nickname Input Field", Kind::InputField}, {"", kShop, Kind::Object},
                {kShop, "Button OK", Kind::Button}, {kShop, "Button - Offer 1", Kind::Button},
                {kShop, "Button - Offer 2", Kind::Button}, {kShop, "Button - Offer 3", Kind::Button},
                {kShop, "Button - Offer 4", Kind::Button}, {kShop, "Button Show Ad", Kind::Button},
                {kShop, "Current Diamonds Text", Kind::Text}, {kShop, "Restore Button", Kind::Button},
                {"", kSettings, Kind::Object}, {kSettings, "OK Button", Kind::Button},
                {kSettings, "Credits Button", Kind::Button}, {kSettings, "Policy Button", Kind::Button},
                {kSettings, "Manual Button", Kind::Button}, {kSettings, "Button German", Kind::Button},
                {kSettings, "Button English", Kind::Button}, {kSettings, "Sound Toggle", Kind::Toggle},
                {kSettings, "Music Toggle", Kind::Toggle}, {kSettings, "Voice Toggle", Kind::Toggle},
                {"", kCredits, Kind::Object}, {kCredits, "OK Button", Kind::Button},
                {kCredits, "Button Twitter", Kind::Button}, {kCredits, "Button Facebook", Kind::Button},
            };
            // The screens both scenes share: the race canvas's table names them.
            for (const Named& shared : RaceCanvasObjects())
                if (std::string_view(shared.name) == "Screen - Message Box" ||
                    std::string_view(shared.under).starts_with("Screen - Message Box") ||
                    std::string_view(shared.name).starts_with("Screen - Search") ||
                    std::string_view(shared.name).starts_with("Screen - Loading") ||
                    std::string_view(shared.under).starts_with("Screen - Search") ||
                    std::string_view(shared.under).starts_with("Screen - Loading"))
                    list.push_back(shared);
            // Every runner's tile, outfit panel and outfits; the names are kept for the table.
            // A deque: the names stay where they are while it grows.
            static std::deque<std::string> names;
            // Copies the name into the deque and returns a pointer to the stored characters. A
            // short string may keep its characters inside the string object itself, so a container
            // that moved its elements while growing would leave earlier rows pointing at nothing.
            auto keep = [](std::string name) { return names.emplace_back(std::move(name)).c_str(); };
            // Adds 29 rows a runner: three for the tile and its name, the outfit panel, its close
            // button, and eight for each of three outfits.
            for (const std::string& n : rampion::PlayerType::GetClientValues()) {
                list.push_back({kCharacters, keep(n + " - Panel"), Kind::Button});
                list.push_back({kCharacters, keep(n + " Name Text - Selected"), Kind::Object});
                list.push_back({kCharacters, keep(n + " Name Text"), Kind::Object});
                // The kept pointer is used twice, as the name of the panel and as the parent of
                // the rows that follow, so the outfits are looked up inside this runner's own
                // panel. "Outfit 1 Panel" would otherwise fit any runner.
                const char* outfits = keep(n + " - Outfit Panel");
                list.push_back({kCharacters, outfits, Kind::Object});
                list.push_back({outfits, "Close Button", Kind::Button});
                for (int i = 1; i <= 3; ++i) {
                    const std::string o = "Outfit " + std::to_string(i);
                    // The temporary name ends with this statement, so it goes through keep. The
                    // outfit's panel must itself be a button.
                    list.push_back({outfits, keep(o + " Panel"), Kind::Button});
                    for (const char* part : {" Available", " Unavailable", " Name Text", " Name Text - Selected",
                                             " Price Header", " Price Header - Selected"})
                        list.push_back({outfits, keep(o + part), Kind::Object});
                    list.push_back({outfits, keep(o + " Price Text"), Kind::Text});
                }
            }
            return list;
        }();
        return objects;
    }
    // The menu's counterpart of the race canvas check. It looks at more kinds, as the menu has
    // buttons, toggles and an input field, and the same rule holds: a failed ASSERT ends this
    // helper but not the test.
    void ExpectTheMenuCanvas() {
        engine::GameObject* canvas = engine::Find("Menu Canvas");
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(canvas->GetComponent<engine::UiCanvas>(), nullptr);
        EXPECT_EQ(canvas->GetComponent<engine::UiCanvas>()->referenceHeight, 720.0f);
        engine::GameObject* controller = engine::Find("UI Controller");
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->GetComponent<rampion::UIController>(), nullptr);
        EXPECT_EQ(controller->GetComponent<rampion::UIController>()->menueCanvas, canvas);
        // In the menu the link to the race canvas must be empty, while the race check requires it
        // to be set.
        EXPECT_EQ(controller->GetComponent<rampion::UIController>()->gameCanvas, nullptr);
        for (const Named& named : MenuCanvasObjects()) {
            // The trace names the parent too, since "Current Diamonds Text" and "OK Button" occur
            // under more than one panel.
            SCOPED_TRACE(std::string(named.under) + " / " + named.name);
            engine::GameObject* parent = *named.under ? canvas->FindDescendant(named.under) : canvas;
            ASSERT_NE(parent, nullptr) << named.under;
            const engine::GameObject* object = parent->FindDescendant(named.name);
            ASSERT_NE(object, nullptr);
            if (named.kind == Kind::Text) {
                EXPECT_NE(object->GetComponent<engine::UiText>(), nullptr);
            }
            if (named.kind == Kind::Image) {
                EXPECT_NE(object->GetComponent<engine::UiImage>(), nullptr);
            }
            if (named.kind == Kind::Button) {
                EXPECT_NE(object->GetComponent<engine::Button>(), nullptr);
            }
            if (named.kind == Kind::Toggle) {
                EXPECT_NE(object->GetComponent<engine::Toggle>(), nullptr);
            }
            if (named.kind == Kind::InputField) {
                ASSERT_NE(object->GetComponent<engine::InputField>(), nullptr);
                // The field needs a linked text component besides being there, as that link is
                // part of what the scene must provide.
                EXPECT_NE(object->GetComponent<engine::InputField>()->textComponent, nullptr);
            }
            // The screens the player switches between come and go on their triggers; the outfit
            // panels and the dialogs are only switched on and off.
            const bool triggerPanel = *named.under == '\0' && std::string_view(named.name) != "Background";
            if (triggerPanel) {
                const auto* animator = object->GetComponent<engine::Animator>();
                ASSERT_NE(animator, nullptr);
                EXPECT_TRUE(animator->HasParameter("Show"));
                EXPECT_TRUE(animator->HasParameter("Hide"));
            }
        }
        // The background is left out of the rule above because it has a third trigger, "Intro",
        // and is checked for all three here.
        const auto* background = canvas->FindChildByPath("Background")->GetComponent<engine::Animator>();
        ASSERT_NE(background, nullptr);
        for (const char* trigger : {"Show", "Intro", "Hide"}) EXPECT_TRUE(background->HasParameter(trigger)) << trigger;
        // The character screen's own diamond count is the one a lookup under it finds first.
        engine::GameObject* characters = canvas->FindDescendant("Character Panel");
        ASSERT_NE(characters->FindChildByPath("Current Diamonds Text"), nullptr);
    }
    // Used both to order the track and to check it, so the two cannot drift apart.
    static constexpr int32_t kTileCount = 80;
    // The runners are listed in the order 0, 2, 1, 3 on purpose for the checks: the local one has
    // index 2 but stands second, so code that mixes up list position and match index is caught.
    // Two of them name no outfit and are expected in "Outfit 1".
    static std::shared_ptr<const rampion::JoinMatchMessage> FourRunners(const std::string& level) {
        return Assignment({.id = "contract", .level = level, .seed1 = 7, .seed2 = 11, .tileCount = kTileCount,
                           .probability = 70, .myIndex = 2,
                           .players = {Runner(0, "BIG_TUMBLEWEED", "Outfit 2"), Runner(2, "HAEBERLE", "Outfit 3"),
                                       Runner(1, "LISETTE"), Runner(3, "SEPPERL", "Outfit 2")}});
    }
};

// Menu first, then the levels one after another in the same engine, without going back to the
// menu. A level therefore also has to load cleanly on top of the race before it.
TEST_F(SceneContractTest, BootMenuAndEveryLevelLoadAndRunCleanly) {
    engine::LogCapture capture;
    BootToMenu();
    ASSERT_NE(engine_->activeScene(), nullptr);
    EXPECT_EQ(engine_->activeScene()->name(), content::kMenuScene);
    // These objects must still be found after the boot scene has given way to the menu, because
    // the later scenes rely on them.
    for (const char* survivor : {"Game Controller", "Scene Controller", "Storage", "Server Communication", "Server Simulator"})
        EXPECT_NE(engine::Find(survivor), nullptr) << survivor;
    ExpectTheMenuCanvas();
    ExpectNoFailedLookups(capture, content::kMenuScene);

    // Every level, reached the way a race reaches it: a match request, then an assignment of four
    // runners (the local one listed second) whose level the match controller has loaded. The test
    // plays the lobby, so the offline simulator must not answer the request with its own roster.
    engine::Destroy(engine::Find("Server Simulator")->GetComponent<rampion::ServerSimulator>());
    // A frame passes between the removal and the first request, so that the simulator is out of
    // the way before there is anything to answer.
    Frames(1);
    for (const std::string& level : content::LevelSceneNames()) {
        // Emptied for each level, so that a failure is reported against the level that caused it.
        capture.Clear();
        // The request names Tamarek, but the assignment makes the local runner Haeberle. The names
        // checked below show that the runners come from the assignment and not from the request.
        rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(FourRunners(level)));
        Frames(60);
        ASSERT_EQ(engine_->activeScene()->name(), level);
        EXPECT_EQ(rampion::SceneController::Instance()->currentScene(), level);
        // The level's track was generated in full from the assignment.
        engine::GameObject* track = engine::Find("Tile Controller");
        ASSERT_NE(track, nullptr) << level;
        auto* tiles = track->GetComponent<rampion::TileController>();
        ASSERT_NE(tiles, nullptr);
        ASSERT_NE(tiles->Plan(), nullptr);
        // The list holds one entry more than the tile count asked for: 81 for 80.
        EXPECT_EQ(tiles->tileList.size(), static_cast<size_t>(kTileCount + 1)) << level;
        // Looked for separately because this message does not contain "not found", so the general
        // log check would pass it unless it were an error.
        EXPECT_FALSE(capture.Contains("No suitable tile found")) << level;

        // The runners stand at the start, each made from its own character's template, and the
        // race cameras film the local runner.
        engine::GameObject* spawnerObject = engine::Find("Player Controller");
        ASSERT_NE(spawnerObject, nullptr) << level;
        auto* spawner = spawnerObject->GetComponent<rampion::PlayerController>();
        ASSERT_NE(spawner, nullptr);
        std::vector<std::string> names;
        // A runner that has been destroyed is written as "gone", so the comparison fails with a
        // readable list instead of reading through a null pointer.
        for (const engine::WeakRef& runner : spawner->players) names.push_back(runner.Get() ? runner.Get()->name() : "gone");
        // The order is that of the assignment's list, not of the match indices: Haeberle with
        // index 2 comes before Lisette with index 1.
        EXPECT_EQ(names, (std::vector<std::string>{"NPC Big Tumbleweed - Outfit 2", "Player Haeberle - Outfit 3",
                                                   "NPC Lisette - Outfit 1", "NPC Sepperl - Outfit 2"}))
            << level;
        // Position 1 in the list is the local runner; its index, checked just below, is 2.
        engine::GameObject* local = spawner->players.at(1).Get();
        ASSERT_NE(local, nullptr);
        ASSERT_NE(local->GetComponent<rampion::Player>(), nullptr);
        EXPECT_EQ(local->GetComponent<rampion::Player>()->index, 2);
        // The cameras follow the animated model below the runner and not the runner's root, so the
        // target has to be a descendant that carries an animator.
        engine::GameObject* model = spawner->cameraTarget.Get();
        ASSERT_NE(model, nullptr) << level;
        EXPECT_TRUE(local->IsAncestorOf(model));
        EXPECT_NE(model->GetComponent<engine::Animator>(), nullptr);
        ASSERT_NE(spawner->cameraBlendingController, nullptr);
        // Without a lower bound, an empty camera list would let the loop below pass with nothing
        // checked.
        ASSERT_GE(spawner->cameraBlendingController->virtualCameras.size(), 3u);
        for (const auto& camera : spawner->cameraBlendingController->virtualCameras) {
            ASSERT_NE(camera.Get(), nullptr) << level;
            EXPECT_EQ(camera->follow.Get(), model) << camera->name();
        }
        ExpectTheRaceCanvas(level);
        // Comes last, so that it also covers what the lookups and template loads of the canvas
        // check have logged.
        ExpectNoFailedLookups(capture, level);
    }
}

// What a race announces on the bus, in order.
struct RaceJournal {
    // One text per event, in the order of arrival, such as "count 5" or "place 1 of 2", so that a
    // whole race can be compared as a list.
    std::vector<std::string> entries;
    // Counted instead of written into the list: the opponent may finish before or after the local
    // runner, and an entry at a changing place would break the comparison of the order.
    int otherRunnersFinished = 0;
    void OnCountDown(const rampion::CountDownEvent& message) { entries.push_back("count " + std::to_string(message.Count)); }
    void OnGameStarted(const rampion::GameStartedEvent&) { entries.push_back("started"); }
    void OnGameFinished(const rampion::GameFinishedEvent&) { entries.push_back("finish line"); }
    void OnPlayerReachedFinish(const rampion::PlayerReachedFinishEvent& message) {
        entries.push_back("place " + std::to_string(message.Index) + " of " + std::to_string(message.Count));
    }
    void OnOtherPlayerReachedFinish(const rampion::OtherPlayerReachedFinishEvent&) { ++otherRunnersFinished; }
    void OnSaveData(const rampion::SaveDataEvent&) { entries.push_back("save"); }
    void OnShowFinishedScreen(const rampion::ShowFinishedScreenEvent&) { entries.push_back("finished screen"); }
    // Subscribes or unsubscribes all the given handlers for this object with one fold over the
    // pack. The bus gets this object's address, so the journal must stay where it is while it is
    // wired.
    template <auto... Handlers>
    void Wire(bool subscribe) {
        if (subscribe)
            (rampion::NotificationCenter::Subscribe<Handlers>(this), ...);
        else
            (rampion::NotificationCenter::Unsubscribe<Handlers>(this), ...);
    }
    // The single list of handlers serves both directions, so whatever is subscribed is also taken
    // off again.
    void WireAll(bool subscribe) {
        Wire<&RaceJournal::OnCountDown, &RaceJournal::OnGameStarted, &RaceJournal::OnGameFinished,
             &RaceJournal::OnPlayerReachedFinish, &RaceJournal::OnOtherPlayerReachedFinish, &RaceJournal::OnSaveData,
             &RaceJournal::OnShowFinishedScreen>(subscribe);
    }
    // Looks for the exact text, and so serves as the stop condition of the frame loops below.
    bool Has(const std::string& entry) const { return std::find(entries.begin(), entries.end(), entry) != entries.end(); }
};

// The way a player reaches a race, with nobody standing in for anyone: the start button's request
// is answered by the boot scene's own simulator, which picks the first tutorial race, and the race
// runs to the finished screen.
TEST_F(SceneContractTest, TheStartRequestRacesTheFirstTutorialLevelOfflineToTheFinishedScreen) {
    // Match times on the engine's clock, as a headless run has them: the wall clock would run
    // ahead of the frames.
    content::BootOptions options;
    // A default time point is the clock's epoch, a fixed start, so match times do not depend on
    // when the test is run.
    options.engineClockOrigin = std::chrono::system_clock::time_point();
    // Where a bot takes the local runner over.
    std::vector<std::string> handedOver;
    // Called with the local runner when it is spawned; the list shows later that this happened
    // once and for the right runner.
    options.localRunnerSpawned = [&handedOver](engine::GameObject& runner) { handedOver.push_back(runner.name()); };
    // Has to come before the boot, so that the scenes are built with these options.
    content::RegisterScenes(*engine_, options);
    engine::LogCapture capture;
    BootToMenu();
    RaceJournal journal;
    // Wired before the start request, so that no event of the race is missed.
    journal.WireAll(true);

    rampion::NotificationCenter::Publish(rampion::StartGameEvent());
    // Waits for the level for at most 300 frames. The limit turns a race that does not come about
    // into a failed check below instead of an endless loop.
    for (int i = 0; i < 300 && engine_->activeScene()->name() != "Wildwest"; ++i) engine_->Frame();
    ASSERT_EQ(engine_->activeScene()->name(), "Wildwest");
    Frames(5);
    auto* spawner = engine::Find("Player Controller")->GetComponent<rampion::PlayerController>();
    ASSERT_NE(spawner, nullptr);
    std::vector<std::string> names;
    for (const engine::WeakRef& runner : spawner->players) names.push_back(runner.Get() ? runner.Get()->name() : "gone");
    // The test supplies no roster here, so these two names are the simulator's choice for the
    // first race.
    EXPECT_EQ(names, (std::vector<std::string>{"Player Tamarek - Outfit 1", "NPC Big Tumbleweed - Outfit 1"}));
    EXPECT_EQ(handedOver, std::vector<std::string>{"Player Tamarek - Outfit 1"});
    ASSERT_EQ(spawner->players.size(), 2u);
    // The opponent got its match index, and its driver runs (offline) and is the simulator's.
    engine::GameObject* opponent = spawner->players[1].Get();
    ASSERT_NE(opponent, nullptr);
    EXPECT_EQ(opponent->GetComponent<rampion::OtherPlayer>()->index, 1);
    auto* driver = opponent->GetComponent<rampion::OtherPlayerSimulator>();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->enabled());
    EXPECT_EQ(driver->index, 1);
    // The simulator must hold this driver and no other; a second entry or a leftover would fail
    // the comparison.
    EXPECT_EQ(rampion::ServerSimulator::Instance()->otherPlayerSimulator,
              std::vector<rampion::OtherPlayerSimulator*>{driver});

    // Countdown, start, both runners on their way.
    for (int i = 0; i < 60 * 10 && !journal.Has("started"); ++i) engine_->Frame();
    ASSERT_TRUE(journal.Has("started"));
    Frames(60 * 5);
    // The same progress is checked in the driver and then in the opponent's view. If the driver
    // ran but its position did not reach the view, only the two checks on the view would fail.
    EXPECT_GT(driver->posZ, 100.0f);
    EXPECT_GT(opponent->GetComponent<rampion::OtherPlayer>()->currentMeters, 100.0f);
    EXPECT_GT(opponent->GetComponent<rampion::OtherPlayer>()->currentPlayerPosition, 100.0f);

    // The race itself gets up to 7200 frames.
    for (int i = 0; i < 60 * 120 && !journal.Has("finished screen"); ++i) engine_->Frame();
    // A few frames more, so that a late or repeated announcement would still land in the journal
    // and fail the exact comparison of its end.
    Frames(10);
    journal.WireAll(false);
    const std::vector<std::string> expected = {"count 5", "count 4", "count 3", "count 2", "count 1", "count 0",
                                               "started", "finish line"};
    // Eight entries up to the finish line and three after it make at least 11. The check also
    // guards the iterators below, which step eight entries in.
    ASSERT_GE(journal.entries.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(journal.entries.begin(), journal.entries.begin() + 8), expected);
    const std::vector<std::string> end(journal.entries.begin() + 8, journal.entries.end());
    // With two runners the place follows from the counter: no opponent at the finish means place 1
    // of 2, otherwise place 2 of 2. The test accepts either result, but the announced place must
    // match it.
    const bool won = journal.otherRunnersFinished == 0;
    // The match controller hears of the local finish before the journal does, and saves and asks
    // for the finished screen while it handles it.
    EXPECT_EQ(end, (std::vector<std::string>{"save", "finished screen", won ? "place 1 of 2" : "place 2 of 2"}));
    // The finish is the player's first: recorded and written.
    EXPECT_EQ(rampion::GameController::DefaultGameDataSource()().LevelFinishedCount, 1);
    EXPECT_TRUE(std::filesystem::exists(rampion::StorageManager::SaveFilePath()));
    // The capture was opened before the boot and is not emptied in between, so this covers the
    // boot, the menu and the whole race.
    ExpectNoFailedLookups(capture, "the first tutorial race");
}

}  // namespace
