// A lost connection is shown to the player, and a race is left for the menu a few seconds later;
// in the menu the notice only shows and goes. On the shipped scenes, with an online race whose
// match server cannot be reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "content/net/ConnectionLostNotice.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/FontLibrary.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageManager.h"
#include "shared/match/LevelType.h"
#include "shared/net/LobbyMessages.h"
#include "support/GameScenesFixture.h"

namespace {

class ConnectionLostNoticeTest : public testing_support::GameScenesTest {
protected:
    ConnectionLostNoticeTest() : GameScenesTest("content") {}

    // An online race whose match server has a port that is no port: the race link cannot open.
    static std::shared_ptr<const rampion::JoinMatchMessage> UnreachableRace() {
        return Assignment({.id = "lost", .tileCount = 20, .players = {Runner(0, "PINN", "Outfit 1", "Me")},
                           .host = "127.0.0.1", .port = "no port"});
    }

    content::ConnectionLostNotice* Notice() const {
        return engine::Find("Connection Lost Notice")->GetComponent<content::ConnectionLostNotice>();
    }
};

TEST_F(ConnectionLostNoticeTest, ARaceWhoseLinkIsLostShowsTheReasonAndGivesWayToTheMenu) {
    BootToMenu();
    TakeOverTheLobby(/*lobbyToo=*/true);
    Frames(1);
    // Three races done: the match goes online, with its race link.
    rampion::GameController::DefaultGameDataSource()().LevelFinishedCount = 3;
    rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "PINN", "Outfit 1"));
    rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(UnreachableRace()));
    ASSERT_TRUE(FramesUntil([&] { return engine_->activeScene()->name() == "Wildwest" && Notice()->showing(); }));
    EXPECT_NE(Notice()->shownReason().find("port"), std::string::npos) << Notice()->shownReason();
    if (engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Bold)) {
        Frames(1);
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
        ASSERT_NE(null, nullptr);
        EXPECT_NE(null->FindText("No connection to the game server"), nullptr);
    }

    // Still the race a moment before the notice's time is up; the menu after it.
    Frames(static_cast<int>(Notice()->secondsBeforeMenu * 60.0f) - 20);
    EXPECT_EQ(engine_->activeScene()->name(), "Wildwest");
    ASSERT_TRUE(FramesUntil([&] { return engine_->activeScene()->name() == "Menue"; }));
    Frames(2);
    EXPECT_FALSE(Notice()->showing());
}

TEST_F(ConnectionLostNoticeTest, InTheMenuTheNoticeShowsAndGoesWithoutLeavingTheMenu) {
    BootToMenu();
    ASSERT_EQ(engine_->activeScene()->name(), "Menue");
    rampion::NotificationCenter::Publish(rampion::NetworkErrorEvent("Status Code from Server: 503 and Message: Busy"));
    EXPECT_TRUE(Notice()->showing());
    Frames(static_cast<int>(Notice()->secondsBeforeMenu * 60.0f) + 10);
    EXPECT_FALSE(Notice()->showing());
    EXPECT_EQ(engine_->activeScene()->name(), "Menue");
}

}  // namespace
