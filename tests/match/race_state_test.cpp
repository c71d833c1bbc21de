// One race as its world updates tell it, on its own: countdown steps, the start, the local
// runner's position for the track, runners leaving an online race, and the finishing order.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <vector>

#include "GameControllerFixture.h"
#include "game/match/RaceState.h"

namespace match_test {
namespace {

// The fixture's assignment: the test's runners on the level Planet, with a nine-byte secret.
struct Assignments : GameControllerTest {
    using GameControllerTest::Assignment;
};

// Drives a race by hand-made world updates and reads the outcome from the captured events. Time
// and the online state are fixture fields that the race asks for through functions, so a test
// changes them by plain assignment.
class RaceStateTest : public ::testing::Test {
protected:
    RaceStateTest() {
        engine::log::SetConsoleEnabled(false);
        bus.Watch<CountDownStartedEvent, CountDownEvent, GameStartedEvent, PlayerUpdateEvent,
                  UpdateTilePositionEvent, PlayerLeftEvent, PlayerReachedFinishEvent,
                  OtherPlayerReachedFinishEvent, UpdateFinishedScreenEvent, AllPlayersFinishedEvent,
                  CurrentTimeEvent>();
        // The first total is the track length. At 1000 it is far beyond the positions used in most
        // tests, so nobody finishes unless a test sets a shorter track.
        race.SetTotals(1000, 60);
    }

    // Each join gets a message of its own, copied from the shared assignment. The local runner is
    // the one with index 0 unless a test says otherwise.
    void Join(std::vector<PlayerProperties> players, int32_t myIndex = 0) {
        race.Join(std::make_shared<JoinMatchMessage>(*Assignments::Assignment(std::move(players), myIndex)));
    }
    // Position and speed both go into the z axis, the direction of the track. The runners keep the
    // order of the list, which matters when several finish in one update.
    void World(int32_t tick, int32_t duration, std::initializer_list<Runner> runners) {
        auto update = std::make_shared<WorldUpdate>();
        update->Tick = tick;
        update->Duration = duration;
        for (const Runner& runner : runners) {
            PlayerUpdate entry;
            entry.Index = runner.index;
            entry.Position = Vector3(0.0f, 0.0f, runner.z);
            entry.Direction = Vector3(0.0f, 0.0f, runner.speed);
            update->Players.push_back(entry);
        }
        // The race is given a function, not the value, so it sees whatever the test last stored in
        // the online field.
        race.OnWorldUpdate(update, clock, [this] { return online; });
    }
    std::vector<int32_t> Indices(const PlayerPropertiesList& list) const {
        std::vector<int32_t> indices;
        for (const PlayerProperties& player : *list) indices.push_back(player.index);
        return indices;
    }

    RaceState race;
    bool online = true;
    std::chrono::system_clock::time_point now{std::chrono::hours(1000)};
    // Reads the field on every call; time stands still until a test assigns a new value.
    RaceState::Clock clock = [this] { return now; };
    BusLog bus;
};

// The count begins at 5 and takes at most one step per update, once the match time has reached
// minus that many seconds. At -5001 nothing happens, at -5000 comes 5, and at -4001 the 4 is not
// due yet. Updates that arrive late still step 5, 4 and do not jump to 0.
TEST_F(RaceStateTest, TheCountdownFollowsTheMatchTimeOfTickZeroUpdates) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> updates;  // tick, duration
        std::vector<int32_t> counts;
    };
    const std::vector<Case> cases = {
        {"every second", {{0, -5000}, {0, -4000}, {0, -3000}, {0, -2000}, {0, -1000}, {0, 0}}, {5, 4, 3, 2, 1, 0}},
        {"not before a whole second", {{0, -6000}, {0, -5001}, {0, -5000}, {0, -4001}}, {5}},
        {"one step per update however late", {{0, 3000}, {0, 3000}}, {5, 4}},
        {"only while the tick is zero", {{0, -5000}, {1, 20}, {2, 3000}}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one race, so joining again must put the countdown back to its beginning.
        // The bus is cleared afterwards, which leaves only events caused by the updates.
        Join({Player(0)});
        bus.Clear();
        for (const auto& [tick, duration] : c.updates) World(tick, duration, {});
        std::vector<int32_t> counts;
        for (const CountDownEvent& step : bus.All<CountDownEvent>()) counts.push_back(step.Count);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(bus.Count<CountDownStartedEvent>(), 1u);
        EXPECT_LT(bus.IndexOf<CountDownStartedEvent>(), bus.IndexOf<CountDownEvent>());
    }
}

TEST_F(RaceStateTest, UpdatesCountOnlyAfterAJoinAndUntilTheyAreStopped) {
    // Before a join an update is dropped as a whole, including the runner in it.
    World(0, -5000, {{0, 1.0f}});
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 0u);

    Join({Player(0)});
    World(0, -5000, {{0, 1.0f}});
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 1u);

    race.StopUpdates();
    World(0, -4000, {{0, 2.0f}});
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 1u);

    // A new join takes updates again after they were stopped, which sets up the second way to end
    // them: a network error, after which the race no longer counts as started.
    Join({Player(0)});
    World(1, 20, {});
    race.OnNetworkError();
    EXPECT_FALSE(race.Started());
    World(2, 40, {{0, 3.0f}});
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 1u);
}

TEST_F(RaceStateTest, TheFirstTickStartsTheRaceAndTheLocalRunnerMovesTheTrack) {
    Join({Player(0), Player(1)}, 1);
    // Set before the start on purpose: the first tick must put the coins back to 0.
    race.SetCoins(4);
    World(0, -1000, {{0, 0.0f}, {1, 0.0f, 0.0f}});
    EXPECT_EQ(bus.Count<GameStartedEvent>(), 0u);

    World(1, 20, {{0, 1.0f}, {1, 2.5f, 11.0f}});
    World(2, 40, {{1, 3.0f, 12.0f}});
    EXPECT_EQ(bus.Count<GameStartedEvent>(), 1u);
    EXPECT_EQ(race.Coins(), 0);
    // Two runners in each of the first two updates and one in the third make five. The track moves
    // only for the local runner, index 1, and does so during the countdown too, hence three
    // positions with the first one from tick 0.
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 5u);
    const auto track = bus.All<UpdateTilePositionEvent>();
    ASSERT_EQ(track.size(), 3u);
    EXPECT_FLOAT_EQ(track[1].Position, 2.5f);
    EXPECT_FLOAT_EQ(track[1].Speed, 11.0f);
    EXPECT_FLOAT_EQ(track[2].Position, 3.0f);
}

// The race compares the runners that joined with those in the update. A runner is reported again
// for every update it is missing from: 1 and 3 are absent twice, which gives 1, 3, 1, 3.
TEST_F(RaceStateTest, RunnersMissingFromAnUpdateHaveLeftOnlyInAStartedOnlineRace) {
    struct Case {
        const char* name;
        bool online;
        bool started;
        std::vector<int32_t> left;
    };
    const std::vector<Case> cases = {
        {"online, running", true, true, {1, 3, 1, 3}},
        {"online, counting down", true, false, {}},
        {"offline, running", false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        online = c.online;
        Join({Player(0), Player(1), Player(2), Player(3)});
        // The first tick with all four present is what starts the race. Without it the updates
        // below stay at tick 0 and count as countdown.
        if (c.started) World(1, 20, {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.0f}});
        bus.Clear();
        World(c.started ? 2 : 0, c.started ? 40 : -5000, {{0, 1.0f}, {2, 1.0f}});
        // The same two runners in reverse order: who is missing must not depend on the order
        // within the update.
        World(c.started ? 3 : 0, c.started ? 60 : -5000, {{2, 2.0f}, {0, 2.0f}});
        std::vector<int32_t> left;
        for (const PlayerLeftEvent& event : bus.All<PlayerLeftEvent>()) left.push_back(event.PlayerIndex);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(RaceStateTest, TheFinishingOrderTakesRunnersOfOneUpdateInTheUpdatesOrder) {
    Join({Player(0), Player(1), Player(2)});
    race.SetTotals(100, 30);
    World(1, 20, {{0, 0.0f}, {1, 0.0f}, {2, 0.0f}});

    // Runners 2 and 0 reach the line in the same update; 2 comes first in it, so it is ahead.
    World(2, 40, {{2, 100.0f}, {0, 100.5f}, {1, 99.9f}});
    // The local runner has index 0 and is second behind runner 2. Runner 1 at 99.9 is still short
    // of the 100 long track.
    EXPECT_EQ(race.LocalPlace(), 2);
    const auto local = bus.All<PlayerReachedFinishEvent>();
    ASSERT_EQ(local.size(), 1u);
    // Index holds the place here, not the runner's index, which is 0; Count is the number of
    // runners in the race.
    EXPECT_EQ(local[0].Index, 2);
    EXPECT_EQ(local[0].Count, 3);
    const auto screens = bus.All<UpdateFinishedScreenEvent>();
    ASSERT_EQ(screens.size(), 1u);
    // The list went out when runner 2 arrived and must not grow when the local runner is added
    // later in the same update.
    EXPECT_EQ(Indices(screens[0].FinishedPlayers), (std::vector<int32_t>{2}));

    // After the local finish line only the finishers count; a runner is appended once.
    race.OnLocalFinishLine();
    // Exactly 100 counts as arrived. Runner 0 is missing from this update but keeps its place in
    // the order.
    World(3, 60, {{2, 101.0f}, {1, 100.0f}});
    EXPECT_EQ(Indices(race.FinishedPlayersSnapshot()), (std::vector<int32_t>{2, 0, 1}));
    // All three are in the order by now, yet the announcement comes only with a later update, and
    // further updates do not repeat it.
    EXPECT_EQ(bus.Count<AllPlayersFinishedEvent>(), 0u);
    World(4, 80, {{1, 120.0f}});
    World(5, 100, {{1, 130.0f}});
    EXPECT_EQ(bus.Count<AllPlayersFinishedEvent>(), 1u);
    EXPECT_EQ(bus.Count<OtherPlayerReachedFinishEvent>(), 2u);
}

TEST_F(RaceStateTest, ARunnerWithoutAPositionNeverFinishesAndAnEmptyTrackFinishesEveryone) {
    race.SetTotals(0, 0);
    Join({Player(0), Player(1)});
    World(1, 20, {});
    auto update = std::make_shared<WorldUpdate>();
    update->Tick = 2;
    // This entry has an index but no position. With a track length of 0 any position would count
    // as arrived, so a missing one must not be read as 0.
    update->Players.emplace_back().Index = 1;
    race.OnWorldUpdate(update, clock, [] { return false; });
    EXPECT_EQ(race.LocalPlace(), 0);
    EXPECT_EQ(bus.Count<OtherPlayerReachedFinishEvent>(), 0u);

    // Track length unknown (0): anyone with a position has arrived.
    World(3, 40, {{0, 0.0f}});
    // The local runner takes first place, which also confirms that runner 1 was not entered in the
    // order earlier.
    EXPECT_EQ(race.LocalPlace(), 1);
}

// The clock counts from the first tick and publishes a text only when the whole second changes:
// nothing at 0 and no second event for the repeated 1. The text has minutes and seconds only, so
// 3600 shows as 00:00 and 3661 as 01:01, while Seconds() keeps the full 3661.
TEST_F(RaceStateTest, TheClockTextFollowsWholeSecondsFromTheStart) {
    race.TickClock(clock);
    EXPECT_EQ(bus.Count<CurrentTimeEvent>(), 0u);  // not before the start

    Join({Player(0)});
    World(1, 20, {});
    std::vector<std::string> texts;
    for (const int seconds : {0, 1, 1, 59, 61, 3599, 3600, 3661}) {
        // The extra 300 milliseconds show that parts of a second are cut off: 59.3 seconds still
        // read 00:59.
        now = std::chrono::system_clock::time_point(std::chrono::hours(1000)) + std::chrono::seconds(seconds) +
              std::chrono::milliseconds(300);
        race.TickClock(clock);
    }
    for (const CurrentTimeEvent& event : bus.All<CurrentTimeEvent>()) texts.push_back(event.Time);
    EXPECT_EQ(texts, (std::vector<std::string>{"00:01", "00:59", "01:01", "59:59", "00:00", "01:01"}));
    EXPECT_EQ(race.Seconds(), 3661);
}

}  // namespace
}  // namespace match_test
