// A level scene is built for the match it is loaded for: the scene builder hands it the match's
// settings once, and the track and the runner spawner build from them, whatever the match
// controller learns afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/match/LevelSceneSettings.h"
#include "shared/net/LobbyMessages.h"
#include "game/runner/PlayerController.h"
#include "game/track/TileController.h"
#include "support/GameScenesFixture.h"

namespace {

class LevelSceneSettingsContentTest : public testing_support::GameScenesTest {
protected:
    LevelSceneSettingsContentTest() : GameScenesTest("content") {}
};

TEST_F(LevelSceneSettingsContentTest, TheSceneKeepsTheMatchItWasBuiltFor) {
    BootToMenu();
    TakeOverTheLobby(/*lobbyToo=*/true);
    Frames(1);
    rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "PINN", "Outfit 1"));
    rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(
        Assignment({.id = "first", .level = "Zone", .seed1 = 8, .seed2 = 9, .tileCount = 20,
                    .players = {Runner(0, "PINN"), Runner(1, "TAMAREK")}})));
    ASSERT_TRUE(FramesUntil([&] { return engine_->activeScene()->name() == "Zone"; }));
    Frames(3);
    rampion::GameController* match = rampion::GameController::Instance();
    const std::shared_ptr<rampion::JoinMatchMessage> first = match->JoinMatch();

    engine::GameObject* holderObject = engine::Find(rampion::kLevelSceneSettingsObject);
    ASSERT_NE(holderObject, nullptr);
    EXPECT_EQ(holderObject->scene(), engine_->activeScene());
    const rampion::LevelSceneSettings& built = holderObject->GetComponent<rampion::LevelSceneSettingsHolder>()->settings;
    EXPECT_EQ(built.assignment, first);
    ASSERT_TRUE(built.track.level);
    EXPECT_EQ(built.track.level->seed1, 8);
    EXPECT_EQ(built.key, match->encData);
    auto* track = engine::Engine::Get().FindObjectOfType<rampion::TileController>();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->tileList.size(), 21u);
    auto* spawner = engine::Find("Player Controller")->GetComponent<rampion::PlayerController>();
    EXPECT_EQ(spawner->players.size(), 2u);

    // The next assignment is the next scene's; this one's parts keep reading their own match.
    rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(
        Assignment({.id = "second", .level = "Planet", .tileCount = 30, .players = {Runner(0, "PINN")}})));
    ASSERT_NE(match->JoinMatch(), first);
    EXPECT_EQ(rampion::LevelSceneSettingsFor(spawner->gameObject()).assignment, first);
    EXPECT_EQ(rampion::LevelSceneSettingsFor(spawner->gameObject()).track.level->seed1, 8);
}

}  // namespace
