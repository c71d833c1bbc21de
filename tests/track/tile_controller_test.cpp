// The track during a race: scrolling, the speed law, the finish and destroyed obstacles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/foundation/events/NetworkEvents.h"
#include "game/foundation/events/RunnerEvents.h"
#include "game/presentation/Tween.h"
#include "game/track/Tile.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using rampion::NotificationCenter;
using rampion::TileController;
using track_test::Assigned;

// Short names for the events that drive a race. The tests share one level and one pair of seeds
// and differ in length and obstacle probability.
class TileControllerTest : public track_test::TrackSceneTest {
protected:
    TileController* BuildWildwest(int32_t tileCount = 80, int32_t obstacleProbability = 70) {
        return Build(track_test::SharedLevel("Wildwest"), Assigned(11, 22, tileCount, obstacleProbability));
    }
    void StartRace() { NotificationCenter::Publish(rampion::GameStartedEvent()); }
    // Plays the server's part. The position is given relative to the track's current meters, so a
    // positive value means the server has the runner further along than the local track does.
    void Correct(TileController* track, float ahead, float speed) {
        NotificationCenter::Publish(rampion::UpdateTilePositionEvent(track->currentMeters + ahead, speed));
    }
    static void Stumble() { NotificationCenter::Publish(rampion::PlayerStumbleEvent(0, glm::vec3(0.0f), -1)); }
};

TEST_F(TileControllerTest, AnnouncesTheTrackOnceAndScrollsOnlyAfterTheStart) {
    TileController* track = BuildWildwest();
    ASSERT_EQ(messages.totalDistance.size(), 1u);
    // 80 tiles of 30 m are 2400 m, which take 96 s at 25 m/s.
    EXPECT_EQ(messages.totalDistance[0], std::make_pair(2400, 96));
    EXPECT_EQ(messages.currentDistance, std::vector<int>{2400});

    // Half a second of ticks without a start event must leave both the meters and the first tile
    // where they are.
    Tick(30);
    EXPECT_FLOAT_EQ(track->currentMeters, 0.0f);
    EXPECT_FLOAT_EQ(track->firstTile->transform().localPosition.z, 0.0f);

    StartRace();
    ASSERT_TRUE(messages.tileDefault);
    EXPECT_FLOAT_EQ(messages.tileDefault->MaxHeightLevel, 50.0f);
    EXPECT_FLOAT_EQ(messages.tileDefault->DefaultSpeed, 25.0f);
    EXPECT_FLOAT_EQ(messages.tileDefault->SpeedServerTimeOut, 1.5f);
    EXPECT_FLOAT_EQ(messages.tileDefault->SpeedCorrectionFactor, 5.0f);
}

TEST_F(TileControllerTest, OneSecondAtDefaultSpeedCoversTwentyFiveMetersWithOneDistancePerMeter) {
    TileController* track = BuildWildwest();
    // Taken before the start. The run below covers 25 m, less than one 30 m tile, so no tile is
    // recycled and each index still means the same tile afterwards.
    std::vector<float> startZ;
    for (const auto& tile : track->currentTiles) startZ.push_back(tile->transform().localPosition.z);
    StartRace();
    messages.Clear();

    Tick(60);
    EXPECT_NEAR(track->currentMeters, 25.0f, 1e-3f);
    for (size_t i = 0; i < startZ.size(); ++i)
        EXPECT_NEAR(track->currentTiles[i]->transform().localPosition.z, startZ[i] - 25.0f, 1e-3f);
    // A frame moves the track about 0.42 m, so no whole meter is skipped and the countdown runs
    // 2399, 2398 and so on to 2375.
    std::vector<int> expected;
    for (int meter = 1; meter <= 25; ++meter) expected.push_back(2400 - meter);
    EXPECT_EQ(messages.currentDistance, expected);
    ASSERT_EQ(messages.currentMeter.size(), 60u);
    EXPECT_NEAR(messages.currentMeter.back(), 25.0f, 1e-3f);
}

// One server report and the speed the track must take from it, starting at the default speed of
// 25.
struct CorrectionCase {
    const char* what;
    float ahead;  // the server's position minus the local meters
    float reported;
    float expected;
};

// The wanted speed is 25 plus five times the gap in meters, held between 25 / 1.075 and 25 *
// 1.075. A gap of 0.2 m gives 26, inside the bound. A gap of 2 m would give 35 and is cut to
// 26.875, and a gap of -2 m would give 15 and is raised to about 23.26.
TEST_F(TileControllerTest, ServerCorrectionsCloseTheGapWithinTheCatchUpBound) {
    const CorrectionCase cases[] = {
        {"two meters behind: 35 clamped", 2.0f, 25.0f, 25.0f * 1.075f},
        {"two meters ahead: 15 clamped", -2.0f, 25.0f, 25.0f / 1.075f},
        {"a small gap is closed in full", 0.2f, 25.0f, 26.0f},
        {"the server's stumble speed is ignored", 2.0f, 10.0f, 25.0f},
    };
    TileController* track = BuildWildwest();
    StartRace();
    for (const CorrectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the correction of the case before. The last case expects an unchanged 25 and
        // would otherwise start from the 26 of the third.
        track->ResetSpeed();
        Tick(1);
        Correct(track, c.ahead, c.reported);
        EXPECT_NEAR(track->speed, c.expected, 1e-4f);
    }
}

// The track keeps a speed of 10 for 1.1 s. Each frame also sends a correction that would raise the
// speed to 26.875 if it were obeyed, so an early release shows at once.
TEST_F(TileControllerTest, AStumbleHoldsTenForItsDurationWhateverTheServerSays) {
    TileController* track = BuildWildwest();
    StartRace();
    Tick(10);
    Stumble();
    const float stumbledAt = engine::Time::time();
    bool reset = false;
    // The limit of 90 frames is 1.5 s, enough for the stumble to end and short enough to stop a
    // test in which it never does.
    for (int frame = 0; frame < 90 && !reset; ++frame) {
        Tick(1);
        const float elapsed = engine::Time::time() - stumbledAt;
        // Half a frame of slack keeps the check away from the exact end, where rounding decides
        // which frame comes first. The last frame checked here is the 65th, at about 1.083 s.
        if (elapsed < 1.1f - 0.5f / 60.0f) {
            EXPECT_FLOAT_EQ(track->speed, 10.0f) << "after " << elapsed << " s";
        }
        // Sent after the tick and before the flag is read, so in the frame that ends the stumble
        // this same correction is already applied. The speed check after the loop relies on that.
        Correct(track, 2.0f, 25.0f);
        reset = track->updateTilePosition;
        if (!reset) EXPECT_FLOAT_EQ(track->speed, 10.0f);
        else EXPECT_LE(elapsed, 1.1f + 1.5f / 60.0f);
    }
    ASSERT_TRUE(reset);
    // Corrections apply again once the stumble is over.
    EXPECT_NEAR(track->speed, 25.0f * 1.075f, 1e-4f);
}

// A correction of -2 m slows the track to about 23.26. With no further report it must go back to
// 25 after the 1.5 s server timeout, give or take a frame and a half, and log this once.
TEST_F(TileControllerTest, ASlowedTrackReturnsToDefaultSpeedWhenCorrectionsStop) {
    TileController* track = BuildWildwest();
    StartRace();
    Tick(1);
    Correct(track, -2.0f, 25.0f);
    const float correctedAt = engine::Time::time();
    engine::LogCapture log;
    while (track->speed < 25.0f && engine::Time::time() < correctedAt + 3.0f) Tick(1);
    EXPECT_FLOAT_EQ(track->speed, 25.0f);
    EXPECT_NEAR(engine::Time::time() - correctedAt, 1.5f, 1.5f / 60.0f);
    EXPECT_EQ(log.CountContaining("defaultSpeed"), 1u);

    // A faster track is catching up and is not timed out.
    Correct(track, 2.0f, 25.0f);
    // Two seconds, longer than the timeout, so a raised speed that was timed out as well would
    // show up as 25.
    Tick(120);
    EXPECT_NEAR(track->speed, 25.0f * 1.075f, 1e-4f);
}

// Runs a 900 m track to its end and checks the row of placed tiles after every frame. At 25 m/s
// that takes 36 s, well inside the limit of 60 s of frames.
TEST_F(TileControllerTest, RecyclingKeepsFourContiguousTilesUntilTheFinishIsReachedOnce) {
    TileController* track = BuildWildwest(30);
    ASSERT_EQ(track->tileList.size(), 31u);
    StartRace();
    // Counts active children that have a Tile component, so a recycled tile left switched on is
    // noticed even when currentTiles no longer lists it.
    const auto activeTiles = [&] {
        int active = 0;
        for (auto& child : track->gameObject()->children())
            if (child->activeSelf() && child->GetComponent<rampion::Tile>()) ++active;
        return active;
    };

    int frames = 0;
    engine::GameObject* frontBefore = nullptr;
    while (messages.gameFinished == 0 && frames < 60 * 60) {
        // Read before the tick, because the finishing tick moves firstTile on to the finish tile.
        frontBefore = track->firstTile.Get();
        // Emptied before each tick, so that after the loop the lists hold the messages of the
        // finishing frame alone.
        messages.Clear();
        Tick(1);
        ++frames;
        // While tiles are still waiting to be placed, the row must hold exactly four. Once the
        // last one is down nothing refills the row, so the count is no longer checked.
        if (track->currentTileCount < static_cast<int>(track->tileList.size())) {
            ASSERT_EQ(track->currentTiles.size(), 4u);
            ASSERT_EQ(activeTiles(), 4);
        }
        // Each tile starts where the one before it ends.
        for (size_t i = 1; i < track->currentTiles.size(); ++i) {
            const glm::vec3 before = track->currentTiles[i - 1]->transform().localPosition;
            const glm::vec3 after = track->currentTiles[i]->transform().localPosition;
            ASSERT_NEAR(after.z - before.z, 30.0f, 1e-3f);
            // The step up or down belongs to the earlier tile: its heightLevel says how much
            // higher the next tile starts.
            ASSERT_NEAR(after.y - before.y, track->currentTiles[i - 1]->GetComponent<rampion::Tile>()->heightLevel,
                        1e-4f);
        }
    }
    ASSERT_EQ(messages.gameFinished, 1);
    // The frame in which the tile before the finish fell behind.
    EXPECT_EQ(frontBefore, track->tileList[29].Get());
    EXPECT_EQ(track->firstTile, track->finishTile);
    EXPECT_FALSE(track->tileList[29]->activeSelf());
    // The finish frame: the meters jump to the track's length, the distance to 0.
    EXPECT_EQ(messages.currentMeter, std::vector<float>{900.0f});
    EXPECT_EQ(messages.currentDistance, std::vector<int>{0});
    EXPECT_TRUE(track->finishTile->GetComponent<rampion::TweenPosition>()->enabled());

    // A second start event after the finish must neither move the track nor send the finish again.
    messages.Clear();
    const float standing = track->currentMeters;
    StartRace();
    Tick(60);
    EXPECT_EQ(messages.gameFinished, 0);
    EXPECT_TRUE(messages.currentDistance.empty());
    EXPECT_FLOAT_EQ(track->currentMeters, standing);
}

// The meters are read after the error event and compared half a second later. A track still
// running would have gone 12.5 m further by then.
TEST_F(TileControllerTest, ANetworkErrorStopsTheTrackWhereItIs) {
    TileController* track = BuildWildwest();
    StartRace();
    Tick(30);
    NotificationCenter::Publish(rampion::NetworkErrorEvent("lost"));
    const float meters = track->currentMeters;
    Tick(30);
    EXPECT_FLOAT_EQ(track->currentMeters, meters);
}

// Every obstacle numbered on the track, placed or waiting ahead.
struct NumberedObstacle {
    int id;
    rampion::Obstacle* obstacle;
};

// Obstacle probability is 100 so that both a near and a far candidate turn up. Destroying one must
// work the same whether its tile is already placed or still ahead.
TEST_F(TileControllerTest, AnOpponentDestroysAnObstacleOnceEvenBeforeItIsPlaced) {
    TileController* track = BuildWildwest(80, 100);
    StartRace();
    Tick(1);
    // One obstacle on a placed tile, one far ahead; both with a solid box.
    std::optional<NumberedObstacle> near, far;
    for (auto& [id, ref] : track->obstacleDict) {
        rampion::Obstacle* obstacle = ref.Get();
        if (obstacle == nullptr) continue;  // drawn for the start or finish tile
        // Obstacles without a collider are passed over, because expectDestroyed looks at whether
        // the collider is switched off.
        if (!obstacle->GetComponent<rampion::ObstacleDecalController>()->ObstacleCollider) continue;
        if (!near && obstacle->gameObject()->activeInHierarchy()) near = NumberedObstacle{id, obstacle};
        if (!far && id > 40) far = NumberedObstacle{id, obstacle};
    }
    ASSERT_TRUE(near && far);

    const auto part = [](rampion::Obstacle* obstacle, const char* name) {
        return obstacle->gameObject()->FindChildByPath(name);
    };
    // A destroyed obstacle hides its decals and model, shows its destruction part and no longer
    // has an enabled collider.
    const auto expectDestroyed = [&](rampion::Obstacle* obstacle) {
        EXPECT_FALSE(part(obstacle, content::kObstacleDecals)->activeSelf());
        EXPECT_FALSE(part(obstacle, content::kObstacleModel)->activeSelf());
        EXPECT_TRUE(part(obstacle, content::kObstacleDestruction)->activeSelf());
        EXPECT_FALSE(obstacle->GetComponent<rampion::ObstacleDecalController>()->ObstacleCollider->enabled());
    };
    // The state before the event, so that the checks below prove a change.
    EXPECT_TRUE(part(near->obstacle, content::kObstacleModel)->activeSelf());
    EXPECT_FALSE(part(near->obstacle, content::kObstacleDestruction)->activeSelf());

    engine::LogCapture log;
    NotificationCenter::Publish(rampion::DestroyObstacleEvent(near->id));
    expectDestroyed(near->obstacle);
    // The same number again is no longer known and gives one warning, not an error.
    NotificationCenter::Publish(rampion::DestroyObstacleEvent(near->id));
    EXPECT_EQ(log.CountContaining("OnDestroyObstacle: " + std::to_string(near->id) + " not found!"), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);

    NotificationCenter::Publish(rampion::DestroyObstacleEvent(far->id));
    while (!far->obstacle->gameObject()->activeInHierarchy() && !track->Finished()) Tick(1);
    // The loop above also stops at the finish, so this makes sure the obstacle was really placed.
    // Its destroyed look must have survived from before placement.
    ASSERT_TRUE(far->obstacle->gameObject()->activeInHierarchy());
    expectDestroyed(far->obstacle);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
