// A race whose link to the game server is lost says so in the race's message box, and confirming
// the message leaves for the menu, once; in a run nobody watches (the menu driver plays it), the
// message is confirmed a few seconds after it came. On the shipped scenes, with an online race
// whose match server never answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/persistence/StorageManager.h"
#include "game/ui/UIUtils.h"
#include "shared/net/LobbyMessages.h"
#include "support/GameScenesFixture.h"

namespace {

class LostConnectionTest : public testing_support::GameScenesTest {
protected:
    LostConnectionTest() : GameScenesTest("content") {}
    ~LostConnectionTest() override {
        if (!listening) return;
        rampion::NotificationCenter::Unsubscribe<&LostConnectionTest::OnLoadScene>(this);
        rampion::NotificationCenter::Unsubscribe<&LostConnectionTest::OnFindMatch>(this);
    }

    // Replaces the engine with one whose boot scene has a menu driver, as an unattended run has.
    void WithMenuDriver() {
        engine_.reset();
        ResetSingletons();
        engine_ = std::make_unique<engine::Engine>();
        content::BootOptions options;
        content::BootOptions::Driver driver;
        driver.races = 1;
        options.driver = driver;
        content::RegisterScenes(*engine_, options);
    }

    // Three races done, so the next one is online, and the test plays the lobby.
    void OnlineWithTheTestAsLobby() {
        TakeOverTheLobby(/*lobbyToo=*/true);
        rampion::GameController::DefaultGameDataSource()().LevelFinishedCount = 3;
        rampion::NotificationCenter::Subscribe<&LostConnectionTest::OnLoadScene>(this);
        rampion::NotificationCenter::Subscribe<&LostConnectionTest::OnFindMatch>(this);
        listening = true;
    }
    // The assignment of a race on a match server that never sends a world update: the link gives
    // up on it.
    static void JoinASilentServer() {
        rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(
            Assignment({.id = "lost", .tileCount = 20, .players = {Runner(0, "PINN", "Outfit 1", "Me")},
                        .host = "127.0.0.1", .port = "1"})));
    }

    bool InScene(const char* name) const { return engine_->activeScene()->name() == name; }
    static bool NoConnectionShown() {
        const engine::GameObject* box = rampion::UIUtils::messagePanel();
        const engine::GameObject* text = rampion::UIUtils::messageText();
        return box && box->activeInHierarchy() && text && text->name() == "No Connection - Text" &&
               text->activeInHierarchy();
    }
    static void PressOk() { rampion::UIUtils::messageOkButton()->GetComponent<engine::Button>()->Press(); }

    void OnLoadScene(const rampion::LoadSceneEvent& message) {
        if (message.Scene == content::kMenuScene) ++menuLoads;
    }

    void OnFindMatch(const rampion::FindMatchEvent&) { ++requests; }

    bool listening = false;
    int menuLoads = 0;
    int requests = 0;
    engine::LogCapture log;
};

TEST_F(LostConnectionTest, ALostRaceShowsTheMessageAndConfirmingItLeavesForTheMenuOnce) {
    BootToMenu();
    OnlineWithTheTestAsLobby();
    Frames(1);
    rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "PINN", "Outfit 1"));
    JoinASilentServer();
    ASSERT_TRUE(FramesUntil([&] { return InScene("Wildwest") && NoConnectionShown(); }));
    // The cause goes to the log; the player reads the box's own words.
    EXPECT_TRUE(log.Contains("No connection to the game server: "));

    // Nobody confirms: the race stays, with the message up.
    Frames(5 * 60);
    EXPECT_TRUE(InScene("Wildwest"));
    EXPECT_TRUE(NoConnectionShown());
    EXPECT_EQ(menuLoads, 0);

    PressOk();
    // Pressed again while the box plays out, and a late second error: still one way back.
    PressOk();
    rampion::NotificationCenter::Publish(rampion::NetworkErrorEvent("late"));
    PressOk();
    ASSERT_TRUE(FramesUntil([&] { return InScene("Menue"); }));
    Frames(30);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_TRUE(InScene("Menue"));
}

TEST_F(LostConnectionTest, UnattendedTheMessageIsConfirmedAfterThreeSeconds) {
    WithMenuDriver();
    engine_->LoadScene(content::kBootScene);
    // The driver presses start once the menu is up: by then the race must be one for the test.
    ASSERT_TRUE(FramesUntil([] {
        auto* manager = rampion::StorageManager::Instance();
        return manager && manager->FirstRestoreDone();
    }));
    OnlineWithTheTestAsLobby();
    ASSERT_TRUE(FramesUntil([&] { return requests > 0; }));
    JoinASilentServer();
    ASSERT_TRUE(FramesUntil([&] { return InScene("Wildwest") && NoConnectionShown(); }));

    // Still the race a moment before the three seconds are up; the menu after them.
    Frames(3 * 60 - 20);
    EXPECT_TRUE(InScene("Wildwest"));
    ASSERT_TRUE(FramesUntil([&] { return InScene("Menue"); }));
    Frames(30);
    EXPECT_EQ(menuLoads, 1);
}

}  // namespace
