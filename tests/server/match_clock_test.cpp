/*
 * Steps a match by hand at chosen times in milliseconds and checks the Duration and Tick of the
 * updates that come out. Where presence matters, runners report before the step at the same time,
 * since the match learns who is there from those reports. Duration climbs from -6000 through 0
 * into the race, while Tick stays 0 until the race is under way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MatchFixture.h"

namespace server_test {
namespace {

TEST_F(MatchTest, TheCountdownRunsSixSecondsOfTickZeroAndEndsOnExactlyZero) {
    Make(2);
    Report(0, 0.0f, 0.0f, 0);
    Report(1, 0.0f, 0.0f, 0);
    std::vector<int32_t> durations;
    std::vector<int32_t> ticks;
    // Stepping at 0, 50, ... 6200 makes 125 steps, each of which must give an update: entry 120
    // falls at 6000, and the last four at 6050 to 6200.
    for (Millis now = 0; now <= 6200; now += kInterval) {
        Report(0, 0.0f, 0.0f, now);
        Report(1, 0.0f, 0.0f, now);
        if (const auto update = StepAt(now)) {
            durations.push_back(update->update.Duration);
            ticks.push_back(update->update.Tick);
            EXPECT_EQ(update->recipients.size(), 2u);
        }
    }
    ASSERT_EQ(durations.size(), 125u);
    EXPECT_EQ(durations.front(), -6000);
    // -6000 ... -50, then 0: 121 updates of tick 0, every 50 ms.
    for (size_t i = 0; i <= 120; ++i) {
        EXPECT_EQ(durations[i], -6000 + 50 * static_cast<int32_t>(i));
        EXPECT_EQ(ticks[i], 0);
    }
    EXPECT_EQ(durations[120], 0);
    EXPECT_EQ(std::vector<int32_t>(ticks.begin() + 121, ticks.end()), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int32_t>(durations.begin() + 121, durations.end()), (std::vector<int32_t>{50, 100, 150, 200}));
}

TEST_F(MatchTest, UntilEveryoneIsThereUpdatesHoldTheCountdownAtItsStart) {
    MatchRules rules;
    rules.joinWait = 3000;
    Make(3, rules);
    Report(0, 0.0f, 0.0f, 0);
    Report(1, 0.0f, 0.0f, 0);
    for (Millis now = 0; now < 3000; now += kInterval) {
        Report(0, 0.0f, 0.0f, now);
        Report(1, 0.0f, 0.0f, now);
        const auto update = StepAt(now);
        ASSERT_TRUE(update);
        EXPECT_EQ(update->update.Duration, -6000);
        EXPECT_EQ(update->update.Tick, 0);
        // The one not yet heard from is listed, but nothing is sent to it.
        EXPECT_EQ(update->update.Players.size(), 3u);
        EXPECT_EQ(update->recipients, (std::vector<size_t>{0, 1}));
    }
    EXPECT_EQ(match->phase(), Match::Phase::Waiting);
    // The wait runs out at exactly 3000 ms with runner 2 still missing. This step starts the
    // countdown at -6000, so the next reads -5950.
    StepAt(3000);
    EXPECT_EQ(match->phase(), Match::Phase::Countdown);
    StepAt(3050);
    EXPECT_EQ(updates.back().update.Duration, -5950);
}

TEST_F(MatchTest, AStalledServerSendsOneUpdateAndKeepsItsGrid) {
    const Millis start = StartRace(2);
    updates.clear();
    StepAt(start + 170);  // three updates late: one goes out now
    // Nothing is due before the grid point at 200. The step at 220 passes it and carries the real
    // time, 220; Tick counts updates sent, so it is 2 although four intervals have gone by.
    StepAt(start + 190);
    StepAt(start + 220);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].update.Duration, 170);
    EXPECT_EQ(updates[1].update.Duration, 220);
    EXPECT_EQ(updates[1].update.Tick, 2);
}

}  // namespace
}  // namespace server_test
