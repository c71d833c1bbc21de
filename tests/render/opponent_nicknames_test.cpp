// The opponents of a race carry their nicknames above their heads, the local runner none: a race
// on the shipped scenes, seen through the null renderer's 2D layer.
#include <gtest/gtest.h>

#include <string>

#include "content/Scenes.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/WorldLabel.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/LevelType.h"
#include "game/net/LobbyMessages.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/Player.h"
#include "support/GameScenesFixture.h"

namespace {

class OpponentNicknamesTest : public testing_support::GameScenesTest {
protected:
    OpponentNicknamesTest() : GameScenesTest("render") {}

    static std::shared_ptr<const rampion::JoinMatchMessage> Race() {
        auto assignment = std::make_shared<rampion::JoinMatchMessage>();
        assignment->id = "nicknames";
        assignment->secret = "AQIDBP////8F";
        rampion::LevelProperties level;
        level.type = rampion::LevelType::GetServerType("Wildwest");
        level.seed1 = 3;
        level.seed2 = 5;
        level.tileCount = 20;
        level.maxHeightLevel = 50;
        assignment->levelProperties = level;
        assignment->myIndex = 2;
        const auto runner = [](int32_t index, const char* type, const char* nickname) {
            rampion::PlayerProperties player;
            player.type = type;
            player.outfit = "Outfit 1";
            player.nickname = nickname;
            player.index = index;
            return player;
        };
        assignment->players = {runner(0, "ZWACKY", "Blitz"), runner(1, "ANSGAR", "Jörg ß"),
                               runner(2, "PINN", "Me"), runner(3, "GOESTA", "Lisa")};
        assignment->updateInterval = 50;
        return assignment;
    }
};

TEST_F(OpponentNicknamesTest, EachOpponentShowsItsNicknameAndTheLocalRunnerNone) {
    if (!engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Bold)) GTEST_SKIP() << "no DejaVu fonts";
    engine_->LoadScene(content::kBootScene);
    ASSERT_TRUE(FramesUntil([] {
        auto* manager = rampion::StorageManager::Instance();
        return manager && manager->FirstRestoreDone();
    }));
    Frames(30);
    // The test plays the lobby: the offline simulator must not answer with its own roster.
    engine::Destroy(engine::Find("Server Simulator")->GetComponent<rampion::ServerSimulator>());
    Frames(1);
    rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "PINN", "Outfit 1"));
    rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(Race()));
    Frames(60);
    ASSERT_EQ(engine_->activeScene()->name(), "Wildwest");

    std::vector<std::string> labelled;
    for (engine::WorldLabel* label : engine_->FindObjectsOfType<engine::WorldLabel>()) {
        labelled.push_back(label->text);
        EXPECT_EQ(label->gameObject()->GetComponentInParent<rampion::Player>(), nullptr) << "not on the local runner";
    }
    EXPECT_EQ(labelled, (std::vector<std::string>{"Blitz", "Jörg ß", "Lisa"}));
    // Beside the local runner at the start, all three stand in the picture.
    auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
    ASSERT_NE(null, nullptr);
    for (const char* nickname : {"Blitz", "Jörg ß", "Lisa"}) EXPECT_NE(null->FindText(nickname), nullptr) << nickname;
    EXPECT_EQ(null->FindText("Me"), nullptr);
}

}  // namespace
