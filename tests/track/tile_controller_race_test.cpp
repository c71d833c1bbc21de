// Whole races on the track: the finish at any frame rate, what each placed tile carries, the
// obstacle numbers of the start and finish tiles, and what the track leaves when it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/track/Collectible.h"
#include "game/track/Tile.h"
#include "track/TrackSceneTestSupport.h"

namespace {

using rampion::NotificationCenter;
using rampion::TileController;
using track_test::Assigned;

void StartRace() { NotificationCenter::Publish(rampion::GameStartedEvent()); }

class TrackFrameRateTest : public track_test::TrackSceneTest, public testing::WithParamInterface<int> {
protected:
    TrackFrameRateTest() : TrackSceneTest(1.0f / static_cast<float>(GetParam())) {}
};

// At 25 m/s a frame moves the track 25 / fps meters: 1.25 at 20 frames a second, 0.17 at 144.
TEST_P(TrackFrameRateTest, TheFinishComesAtTheTracksLengthAndTheDistanceReachesZeroOnce) {
    TileController* track = Build(track_test::SharedLevel("Wildwest"), Assigned(11, 22, 80));
    ASSERT_EQ(track->totalMeters, 2400);
    StartRace();
    messages.Clear();
    const float step = 25.0f / static_cast<float>(GetParam());
    float before = 0.0f;  // the meters of the frame before the finish
    int frames = 0;
    while (messages.gameFinished == 0 && frames < 120 * GetParam()) {
        if (!messages.currentMeter.empty()) before = messages.currentMeter.back();
        Tick(1);
        ++frames;
    }
    ASSERT_EQ(messages.gameFinished, 1);
    // The first frame past the length finishes, no earlier and no later.
    EXPECT_LE(before, 2400.0f);
    EXPECT_GT(before + step, 2400.0f - 1e-3f);
    EXPECT_FLOAT_EQ(track->currentMeters, 2400.0f);
    EXPECT_FLOAT_EQ(messages.currentMeter.back(), 2400.0f);
    for (float meters : messages.currentMeter) ASSERT_LE(meters, 2400.0f);
    // Counting down, each value once, 0 only at the finish.
    const std::vector<int>& distances = messages.currentDistance;
    ASSERT_FALSE(distances.empty());
    EXPECT_EQ(distances.back(), 0);
    EXPECT_EQ(std::count(distances.begin(), distances.end(), 0), 1);
    for (size_t i = 1; i < distances.size(); ++i) ASSERT_LT(distances[i], distances[i - 1]) << "event " << i;
    EXPECT_GE(*std::min_element(distances.begin(), distances.end()), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TrackFrameRateTest, testing::Values(20, 30, 60, 144, 240),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "fps"; });

class TrackRaceTest : public track_test::TrackSceneTest {};

// A server or the tool may ask for any length: the track announced is the track run.
TEST_F(TrackRaceTest, ShortTracksAreRunFromStartToFinishOverTheLengthAnnounced) {
    for (int tileCount : {1, 2, 3, 5}) {
        SCOPED_TRACE(::testing::Message() << tileCount << " tiles");
        messages.Clear();
        TileController* track =
            Build(track_test::SharedLevel("Wildwest"), Assigned(1, 2, tileCount, 100, 100));
        ASSERT_EQ(track->tileList.size(), static_cast<size_t>(tileCount + 1));
        ASSERT_EQ(messages.totalDistance.size(), 1u);
        EXPECT_EQ(messages.totalDistance[0].first, 30 * tileCount);
        EXPECT_EQ(track->startTile, track->tileList.front());
        EXPECT_EQ(track->finishTile, track->tileList.back());
        EXPECT_FALSE(track->obstacleList.front().Get() || track->obstacleList.back().Get());
        EXPECT_FALSE(track->collectibleList.front().Get() || track->collectibleList.back().Get());
        StartRace();
        for (int frame = 0; frame < 60 * 10 && !track->Finished(); ++frame) Tick(1);
        ASSERT_TRUE(track->Finished());
        EXPECT_FLOAT_EQ(messages.currentMeter.back(), 30.0f * static_cast<float>(tileCount));
        EXPECT_EQ(std::count(messages.currentDistance.begin(), messages.currentDistance.end(), 0), 1);
        engine::Destroy(track->gameObject());
        Tick(1);
    }
}

// Every tile instance serves several positions; what it carried at one must not come back at
// the next, and what it carries must go along with it.
TEST_F(TrackRaceTest, EachPlacedTileCarriesItsOwnObstacleAndCollectibleAndNothingElse) {
    TileController* track = Build(track_test::SharedLevel("Wildwest"), Assigned(11, 22, 30, 100, 100));
    const rampion::TrackPlan& plan = *track->Plan();
    StartRace();
    int carried = 0;
    for (int frame = 0; frame < 60 * 60 && !track->Finished(); ++frame) {
        Tick(1);
        const int front = track->currentTileCount - static_cast<int>(track->currentTiles.size());
        for (size_t k = 0; k < track->currentTiles.size(); ++k) {
            const auto position = static_cast<size_t>(front) + k;
            engine::GameObject* tile = track->currentTiles[k].Get();
            ASSERT_NE(tile, nullptr);
            ASSERT_EQ(tile, track->tileList[position].Get());
            std::set<const engine::GameObject*> expected;
            for (const engine::WeakRef* item : {&track->obstacleList[position], &track->collectibleList[position]}) {
                engine::GameObject* object = item->Get();
                if (object == nullptr) continue;
                expected.insert(object);
                ++carried;
                ASSERT_EQ(object->parent(), tile) << object->name() << " at position " << position;
                ASSERT_TRUE(object->activeInHierarchy()) << object->name() << " at position " << position;
                // It moves with its tile.
                ASSERT_NEAR(object->transform().position().z, tile->transform().position().z, 1e-4f);
            }
            ASSERT_EQ(plan.positions[position].obstacle.has_value(), track->obstacleList[position].Get() != nullptr);
            std::set<const engine::GameObject*> shown;
            for (const auto& child : tile->children()) {
                if (child->activeSelf() && (child->GetComponent<rampion::Obstacle>() ||
                                            child->GetComponent<rampion::Collectible>()))
                    shown.insert(child.get());
            }
            ASSERT_EQ(shown, expected) << "position " << position;
        }
        // What fell behind is switched off with its tile.
        for (int position = 0; position < front; ++position) {
            for (const engine::WeakRef* item : {&track->obstacleList[static_cast<size_t>(position)],
                                                &track->collectibleList[static_cast<size_t>(position)]}) {
                if (engine::GameObject* object = item->Get()) {
                    ASSERT_FALSE(object->activeSelf()) << "position " << position;
                }
            }
        }
    }
    ASSERT_TRUE(track->Finished());
    EXPECT_GT(carried, 30);
}

TEST_F(TrackRaceTest, TheStartAndFinishObstacleNumbersAreKnownAndActedOnOnce) {
    TileController* track = Build(track_test::SharedLevel("Wildwest"), Assigned(11, 22, 80, 100));
    std::vector<int> offTrack;
    const auto& numbers = track->Plan()->obstacleNumbers;
    for (size_t id = 0; id < numbers.size(); ++id)
        if (!numbers[id].onTrack) offTrack.push_back(static_cast<int>(id));
    ASSERT_GE(offTrack.size(), 2u);  // both ends are flat, and every flat tile draws one

    engine::LogCapture log;
    for (int id : offTrack) NotificationCenter::Publish(rampion::DestroyObstacleEvent(id));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
    for (int id : offTrack) NotificationCenter::Publish(rampion::DestroyObstacleEvent(id));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), offTrack.size());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The track made every tile, group copy, obstacle and collectible; when it goes they go, and an
// object of someone else's that took the place of one already gone stays.
TEST_F(TrackRaceTest, DestroyedTheTrackTakesWhatItMadeAndOnlyThat) {
    TileController* track = Build(track_test::SharedLevel("Wildwest"), Assigned(11, 22, 30, 100, 100));
    std::vector<engine::WeakRef> made;
    for (const auto* list : {&track->tileList, &track->tileGroupList, &track->obstacleList, &track->collectibleList})
        for (const engine::WeakRef& ref : *list)
            if (ref.Get()) made.push_back(ref);
    ASSERT_GT(made.size(), 40u);

    // One collectible goes early; new objects may be built where it was.
    engine::WeakRef early = track->collectibleList[5];
    ASSERT_TRUE(early.Get());
    const engine::GameObject* address = early.Get();
    engine::Destroy(early.Get());
    Tick(1);
    ASSERT_FALSE(early.Get());
    std::vector<engine::WeakRef> others;
    for (int i = 0; i < 64; ++i) {
        others.push_back(engine::GameObject::Create("Bystander"));
        if (others.back().Get() == address) break;  // reused: the case that matters most
    }
    NotificationCenter::Publish(rampion::DestroyObstacleEvent(track->obstacleDict.begin()->first));

    engine::Destroy(track);
    Tick(2);
    for (const engine::WeakRef& ref : made) EXPECT_FALSE(ref.Get());
    for (const engine::WeakRef& ref : others) EXPECT_TRUE(ref.Get());
    EXPECT_TRUE(track_test::TrackSceneTest::engine().Find(content::kTileControllerObject));
}

}  // namespace
