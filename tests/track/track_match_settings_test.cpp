// The track takes its settings from the match controller, and its seeds from the assignment.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "game/match/GameController.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using rampion::GameController;
using rampion::NotificationCenter;
using rampion::TileController;

// GameController keeps state beyond a single object, so the fixture resets it before and after
// each test. A test first sets up the controller, by fields or by events, and only then calls
// BuildFromMatch.
class TrackFromMatchTest : public track_test::TrackSceneTest {
protected:
    TrackFromMatchTest() {
        GameController::ResetForTests();
        engine().CreateScene("Wildwest");
        controller = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        // The lambda refers to this fixture's data member rather than a copy, so the controller
        // must not outlive the fixture.
        controller->SetGameDataSource([this]() -> rampion::GameData& { return data; });
    }
    ~TrackFromMatchTest() override {
        // The engine goes first, while data still exists: members of this class are destroyed
        // before those of the base, and the controller's data source points at data.
        engine_.reset();
        GameController::ResetForTests();
    }

    TileController* BuildFromMatch() {
        engine::GameObject* track = content::BuildTrack(level);
        // One frame runs before the component is returned, so the checks look at the track as it
        // stands after that frame.
        engine().Frame();
        return track->GetComponent<TileController>();
    }

    std::shared_ptr<const rampion::TrackContent> level = track_test::SharedLevel("Wildwest");
    rampion::GameData data;
    GameController* controller = nullptr;
};

TEST_F(TrackFromMatchTest, WithoutAnAssignmentTheControllersSettingsAndRandomSeedsServe) {
    controller->tileCount = 40;
    controller->obstacleProbability = 0.0f;
    controller->speedCatchUpFactor = 1.5f;
    // The capture has to exist before the track is built, or the warning would be missed.
    engine::LogCapture log;
    TileController* track = BuildFromMatch();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TileController is in single player mode!"));
    // The 40 tiles set above plus the one extra position.
    EXPECT_EQ(track->tileList.size(), 41u);
    EXPECT_FLOAT_EQ(track->speedCatchUpFactor, 1.5f);
    for (const auto& obstacle : track->obstacleList) EXPECT_EQ(obstacle.Get(), nullptr);
}

TEST_F(TrackFromMatchTest, TheAssignmentsLevelAndSeedsBuildTheSameTrackAsTheGenerator) {
    auto assignment = std::make_shared<rampion::JoinMatchMessage>();
    assignment->secret = "AQIDBP////8F";
    rampion::LevelProperties properties;
    properties.type = "WILD_WEST";
    properties.seed1 = 5;
    properties.seed2 = -6;
    properties.tileCount = 30;
    properties.maxHeightLevel = 50;
    properties.obstacleProbability = 100;
    properties.collectibleProbability = 40;
    assignment->levelProperties = properties;
    // The order matters: the search is announced, then the assignment arrives, and only then is
    // JoinMatch expected to return something.
    NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
    NotificationCenter::Publish(rampion::JoinMatchEvent(assignment));
    ASSERT_NE(controller->JoinMatch(), nullptr);

    engine::LogCapture log;
    TileController* track = BuildFromMatch();
    EXPECT_FALSE(log.Contains("single player mode"));

    // In order: tile count, greatest height, obstacle and collectible probability. These and the
    // seeds must repeat the assignment's values, or the two tracks would differ for that reason
    // alone.
    rampion::TrackSettings settings{30, 50.0f, 100.0f, 40.0f};
    rampion::TrackGenerator generator(*level, settings, 5, -6);
    const rampion::TrackPlan& expected = generator.Generate();
    EXPECT_EQ(track_test::TileNames(*level, *track->Plan()), track_test::TileNames(*level, expected));
    // The loop indexes the scene's lists by the plan's positions, so a different length must stop
    // the test here.
    ASSERT_EQ(track->tileList.size(), expected.positions.size());
    for (size_t i = 0; i < expected.positions.size(); ++i) {
        EXPECT_EQ(track->tileList[i]->name(), level->tiles[expected.positions[i].tile].name);
        // The lists run parallel to the positions, with null where nothing was placed. Only
        // presence is compared, not which obstacle or collectible it is.
        EXPECT_EQ(track->obstacleList[i] != nullptr, expected.positions[i].obstacle.has_value());
        EXPECT_EQ(track->collectibleList[i] != nullptr, expected.positions[i].collectible.has_value());
    }
}

}  // namespace
