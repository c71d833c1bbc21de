/*
 * Drives whole races through the fixture and checks what the server makes of the runners' reports:
 * speed, position, forwarded events, punches, clamping, leaving and the end of the match. The
 * usual path is a Report for each runner, then a step at the same time, then a look at that
 * runner's entry in the update. Some tests start several races in turn, while metrics keep adding
 * up, so counts are compared before and after. Both runners are often held at the same distance,
 * because a gap to the leader would bring in the catch-up speed and blur the value being tested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MatchFixture.h"
#include "game/runner/SpeedController.h"

namespace server_test {
namespace {

using PT = PlayerEventType;

// NaN stands for a missing entry or direction. It equals nothing, not even itself, so the
// comparison in the calling test fails cleanly instead of reading through a null pointer.
float SpeedOf(const Match::Update& update, int32_t index) {
    const PlayerUpdate* entry = Entry(update.update, index);
    return entry && entry->Direction ? entry->Direction->Z : std::numeric_limits<float>::quiet_NaN();
}
float MetersOf(const Match::Update& update, int32_t index) {
    const PlayerUpdate* entry = Entry(update.update, index);
    return entry && entry->Position ? entry->Position->Z : std::numeric_limits<float>::quiet_NaN();
}

TEST_F(MatchTest, PositionsAreCarriedForwardByTheServersSpeed) {
    const Millis start = StartRace(2);
    Report(0, 1.0f, 20.0f, start + 790);
    Report(1, -1.0f, 20.0f, start + 790);
    const auto update = StepAt(start + 800);
    ASSERT_TRUE(update);
    // Level runners run at the level speed; 10 ms after their report they are 0.25 m further.
    EXPECT_FLOAT_EQ(SpeedOf(*update, 0), 25.0f);
    EXPECT_FLOAT_EQ(MetersOf(*update, 0), 20.25f);
    EXPECT_FLOAT_EQ(Entry(update->update, 0)->Position->X, 1.0f);
    // Silent runners are carried at most a second.
    const auto later = StepAt(start + 3000);
    ASSERT_TRUE(later);
    EXPECT_FLOAT_EQ(MetersOf(*later, 1), 45.0f);
}

TEST_F(MatchTest, ARunnerBehindTheLeaderGetsTheCatchUpSpeed) {
    const Millis start = StartRace(3);
    Report(0, 0.0f, 30.0f, start + 1000);
    Report(1, 0.0f, 20.0f, start + 1000);
    // Gaps are measured to the leader and not to the next runner ahead: runner 1 is 10 m behind
    // runner 0, though only 9 m behind this one.
    Report(2, 0.0f, 29.0f, start + 1000);
    const auto update = StepAt(start + 1000);
    ASSERT_TRUE(update);
    EXPECT_FLOAT_EQ(SpeedOf(*update, 0), 25.0f);
    EXPECT_FLOAT_EQ(SpeedOf(*update, 1), SpeedController::GetCatchUpSpeed(10.0f));
    EXPECT_FLOAT_EQ(SpeedOf(*update, 2), SpeedController::GetCatchUpSpeed(1.0f));
    EXPECT_GT(SpeedOf(*update, 1), 25.5f);
}

TEST_F(MatchTest, StumblesBuffsAndHitsChangeTheSpeedForTheirTime) {
    struct Case {
        PT type;
        float during;
        Millis lasts;
    };
    for (const Case c : {Case{PT::Stumble, 10.0f, 1100}, Case{PT::Speed, 35.0f, 5000}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        updates.clear();
        const Millis start = StartRace(2);
        const Millis at = start + 1000;
        RunUntil(at - kInterval);
        Report(0, 0.0f, 25.0f, at, {MakeEvent(c.type, 950)});
        // The effect runs from the arrival at `at`, not from the event's own stamp of 950, and its
        // end is exclusive: a stumble still gives 10 at +1050 and is over at +1100. The loop's
        // first pass reports again without the event, which must not cancel it.
        for (Millis now = at; now <= at + c.lasts + 100; now += kInterval) {
            Report(0, 0.0f, 25.0f, now);
            Report(1, 0.0f, 25.0f, now);
            const auto update = StepAt(now);
            ASSERT_TRUE(update);
            EXPECT_FLOAT_EQ(SpeedOf(*update, 0), now < at + c.lasts ? c.during : 25.0f) << "at +" << now - at;
            EXPECT_FLOAT_EQ(SpeedOf(*update, 1), 25.0f);
        }
    }
}

TEST_F(MatchTest, AnEventIsForwardedOnceAndRepeatedForASecondWithAPositiveStamp) {
    const Millis start = StartRace(2);
    // The client repeats its jump in every datagram while its own clock is at 400.
    const Event jump = MakeEvent(PT::Jump, 400);
    RunUntil(start + 400);
    std::vector<int32_t> stamps;
    // Five datagrams, at +450 to +650, carry the same jump. The second of repetition counts from
    // the first of them, so updates from +450 to +1400 show it and +1450 does not; if each copy
    // counted anew, it would last until +1650 or appear more than once.
    for (Millis now = start + 450; now <= start + 1600; now += kInterval) {
        Report(0, 0.0f, 25.0f * static_cast<float>(now - start) / 1000.0f, now,
               now <= start + 650 ? std::vector<Event>{jump} : std::vector<Event>{});
        Report(1, 0.0f, 25.0f * static_cast<float>(now - start) / 1000.0f, now);
        const auto update = StepAt(now);
        ASSERT_TRUE(update);
        const auto& events = Entry(update->update, 0)->Events;
        if (now < start + 1450) {
            ASSERT_EQ(events.size(), 1u) << "at +" << now - start;
            EXPECT_EQ(events[0].Type, PT::Jump);
            stamps.push_back(events[0].Duration);
        } else {
            EXPECT_TRUE(events.empty()) << "at +" << now - start;
        }
        EXPECT_TRUE(Entry(update->update, 1)->Events.empty());
    }
    // A constant stamp is what marks the repeats as one and the same event.
    for (const int32_t stamp : stamps) EXPECT_EQ(stamp, stamps.front());
    EXPECT_GT(stamps.front(), 0);
}

TEST_F(MatchTest, EachNewEventOfARunnerGetsAHigherStampThanAnyBefore) {
    Make(2);
    Report(0, 0.0f, 0.0f, 0, {MakeEvent(PT::Jump, -5000)});
    Report(1, 0.0f, 0.0f, 0);
    StepAt(0);
    // In the countdown, and then a punch and a buff sent in one datagram of the race.
    Millis start = 0;
    // Zero can mean "not found yet" because the loop begins at 50. The race starts at the step
    // whose update has Duration 0.
    for (Millis now = 50; start == 0 && now <= 7000; now += kInterval) {
        Report(0, 0.0f, 0.0f, now);
        Report(1, 0.0f, 0.0f, now);
        if (const auto update = StepAt(now); update && update->update.Duration == 0) start = now;
    }
    ASSERT_GT(start, 0);
    // This test began with Make and found the start itself, so it sets the fixture's times by hand
    // before RunUntil goes on from them.
    raceStart = clock = start;
    RunUntil(start + 750);
    // All three events carry the client's stamp 750, so the rising stamps checked below have to
    // come from the server. The order of the datagram is kept, with the punch and its payload
    // first.
    Report(0, 0.0f, 20.0f, start + 800,
           {MakeEvent(PT::Punch, 750, std::vector<uint8_t>{1}), MakeEvent(PT::Speed, 750), MakeEvent(PT::Jump, 750)});
    const auto update = StepAt(start + 800);
    ASSERT_TRUE(update);
    const auto& events = Entry(update->update, 0)->Events;
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_GT(events[i].Duration, 0);
        if (i > 0) {
            EXPECT_GT(events[i].Duration, events[i - 1].Duration);
        }
    }
    EXPECT_EQ(events[0].Payload, std::vector<uint8_t>{1});
}

TEST_F(MatchTest, OnlyTheServerDecidesHitsAndNoClientStampsTheFuture) {
    const Millis start = StartRace(2);
    RunUntil(start + 750);
    // At +800 a jump stamped 5000 lies far ahead of the race clock. It and the claimed hit are the
    // two refusals; the Collect is skipped without being counted, and none of the three reaches
    // the update.
    const size_t refused = Report(0, 0.0f, 20.0f, start + 800,
                                  {MakeEvent(PT::Hit, 750, std::vector<uint8_t>{1}), MakeEvent(PT::Jump, 5000),
                                   MakeEvent(PT::Collect, 750)});
    EXPECT_EQ(refused, 2u);  // the ignored Collect is no fault
    const auto update = StepAt(start + 800);
    ASSERT_TRUE(update);
    EXPECT_TRUE(Entry(update->update, 0)->Events.empty());
}

TEST_F(MatchTest, APunchHitsTheNearestRunnerInRangeOnThatSide) {
    struct Target {
        float x;
        float ahead;
    };
    struct Case {
        const char* name;
        bool left;
        std::vector<Target> others;  // runners 1, 2, ...
        int expected;                // runner hit, -1 for none
    };
    // The reach is 2 m ahead and 1 m behind, both inclusive, and less than 1.6 m to the side. A
    // runner straight ahead counts as being on the right, so a punch to the left misses it. Side
    // is judged before distance: in "only the one on the punched side" runner 1 is about 1.0 m
    // away and runner 2 about 2.2 m, yet runner 2 is hit.
    const Case cases[] = {
        {"same lane ahead, to the right", false, {{0.0f, 1.0f}}, 1},
        {"same lane, to the left", true, {{0.0f, 1.0f}}, -1},
        {"left lane, to the left", true, {{-1.0f, 0.5f}}, 1},
        {"left lane, to the right", false, {{-1.0f, 0.5f}}, -1},
        {"the nearer of two", false, {{1.0f, 1.5f}, {1.0f, 0.5f}}, 2},
        {"only the one on the punched side", true, {{1.0f, 0.2f}, {-1.2f, 1.8f}}, 2},
        {"exactly 2 m ahead", false, {{0.5f, 2.0f}}, 1},
        {"2.1 m ahead", false, {{0.5f, 2.1f}}, -1},
        {"exactly 1 m behind", false, {{0.5f, -1.0f}}, 1},
        {"1.1 m behind", false, {{0.5f, -1.1f}}, -1},
        {"1.6 m aside", false, {{1.6f, 0.0f}}, -1},
        {"a tie goes to the first", true, {{-1.0f, 1.0f}, {-1.0f, 1.0f}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        updates.clear();
        const Millis start = StartRace(1 + c.others.size());
        const Millis at = start + 2000;
        RunUntil(at - kInterval);
        const float z = LevelMeters(at);
        // The counter runs on from case to case, so only its increase tells whether this punch
        // hit.
        const uint64_t hitsBefore = metrics.hits.load();
        // The targets report before the puncher, so their new places are known by the time the
        // punch arrives.
        for (size_t i = 0; i < c.others.size(); ++i) Report(i + 1, c.others[i].x, z + c.others[i].ahead, at);
        Report(0, 0.0f, z, at, {MakeEvent(PT::Punch, 1950, std::vector<uint8_t>{static_cast<uint8_t>(c.left)})});
        const auto update = StepAt(at);
        ASSERT_TRUE(update);
        for (size_t i = 1; i <= c.others.size(); ++i) {
            const auto& events = Entry(update->update, static_cast<int32_t>(i))->Events;
            if (static_cast<int>(i) == c.expected) {
                ASSERT_EQ(events.size(), 1u);
                EXPECT_EQ(events[0].Type, PT::Hit);
                EXPECT_EQ(events[0].Payload, std::vector<uint8_t>{0});  // the puncher's index
                EXPECT_GT(events[0].Duration, 0);
            } else {
                EXPECT_TRUE(events.empty()) << "runner " << i;
            }
        }
        EXPECT_EQ(metrics.hits.load() - hitsBefore, c.expected < 0 ? 0u : 1u);
        // The puncher's own entry shows the punch, to the side it went.
        const auto& own = Entry(update->update, 0)->Events;
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0].Payload, std::vector<uint8_t>{static_cast<uint8_t>(c.left)});
    }
}

TEST_F(MatchTest, AHitRunnerIsSlowedForASecond) {
    const Millis start = StartRace(2);
    const Millis at = start + 2000;
    RunUntil(at - kInterval);
    Report(1, 0.0f, 50.0f, at);
    Report(0, 0.0f, 50.0f, at, {MakeEvent(PT::Punch, 1950, std::vector<uint8_t>{0})});
    // The punch goes right and the other runner is level in the same lane, which counts as a hit.
    // The slowdown ends exclusively: 15 at +950, 25 again at +1000.
    for (Millis now = at; now <= at + 1100; now += kInterval) {
        Report(0, 0.0f, 50.0f, now);
        Report(1, 0.0f, 50.0f, now);
        const auto update = StepAt(now);
        ASSERT_TRUE(update);
        EXPECT_FLOAT_EQ(SpeedOf(*update, 1), now < at + 1000 ? 15.0f : 25.0f) << "at +" << now - at;
    }
}

TEST_F(MatchTest, ReportsBeyondWhatTheSpeedLawAllowsAreClampedAndCounted) {
    const Millis start = StartRace(2);
    // An honest client whose track runs 7.5 % ahead of the server's speed, reporting every 40 ms.
    float z = 0.0f;
    Millis now = start;
    for (; now <= start + 10000; now += 40) {
        // Each report adds 1.075 m where the level speed allows 1 m. After 251 reports the client
        // is at about 269.8 m, nearly 20 m beyond the 250 m of ten seconds at 25 m/s, and that
        // must still pass unclamped.
        z += 25.0f * 1.075f * 0.04f;
        Report(0, 2.4f, z, now);
        Report(1, -2.4f, z, now);
        match->Step(now);
    }
    EXPECT_EQ(metrics.Clamps(ClampKind::Meters), 0u);
    EXPECT_EQ(metrics.Clamps(ClampKind::LateralPosition), 0u);

    struct Case {
        float x;
        float z;
        ClampKind kind;
        float keptX;
        bool zAtMost;  // z held below the report
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases share one runner, so their order matters. A sideways position is cut to 3 on
    // either side. A value that is not finite discards the whole report: the last case sends x =
    // 0, yet x stays at the -3 left by the case with -7.
    const Case cases[] = {
        {0.0f, z + 200.0f, ClampKind::Meters, 0.0f, true},
        {5.0f, z, ClampKind::LateralPosition, 3.0f, false},
        {-7.0f, z, ClampKind::LateralPosition, -3.0f, false},
        {nan, z, ClampKind::NotFinite, -3.0f, false},
        {0.0f, inf, ClampKind::NotFinite, -3.0f, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = metrics.Clamps(c.kind);
        now += 40;
        Report(0, c.x, c.z, now);
        EXPECT_EQ(metrics.Clamps(c.kind), before + 1) << c.x << " " << c.z;
        const Match::Runner& runner = match->runners()[0];
        EXPECT_FLOAT_EQ(runner.x, c.keptX);
        if (c.zAtMost) {
            EXPECT_LT(runner.z, z + 20.0f);
            EXPECT_GT(runner.z, z);
        }
        EXPECT_TRUE(std::isfinite(runner.z));
    }
}

TEST_F(MatchTest, NobodyMovesDuringTheCountdown) {
    Make(2);
    Report(0, 0.0f, 0.0f, 0);
    Report(1, 0.0f, 0.0f, 0);
    StepAt(0);
    // One second into the countdown a report of 40 m is counted as a clamp, and the runner may be
    // at most 2 m from the start.
    Report(0, 0.0f, 40.0f, 1000);
    EXPECT_EQ(metrics.Clamps(ClampKind::Meters), 1u);
    EXPECT_LE(match->runners()[0].z, 2.0f);
}

TEST_F(MatchTest, ASilentRunnerLeavesAndAFinishedOneStaysAtTheFinish) {
    const Millis start = StartRace(3);
    Millis now = start;
    float z = 0.0f;
    // Runner 2 goes quiet at once; runner 0 finishes and goes quiet; runner 1 keeps on reporting.
    for (; now <= start + 110000; now += kInterval) {
        z = std::min(25.0f * static_cast<float>(now - start) / 1000.0f, static_cast<float>(kTrack.meters));
        if (now <= start + 97200) Report(0, 0.0f, z, now);
        // Held at 2000 m, runner 1 never finishes, which keeps the match going long enough to look
        // at the other two.
        Report(1, 0.0f, std::min(z, 2000.0f), now);
        StepAt(now);
        if (match->ended()) break;
    }
    // Gives the first update at or after t, or the last one if there is none so late. It needs at
    // least one update, and the reference holds only while no step adds another.
    auto at = [&](Millis t) -> const Match::Update& {
        for (const auto& update : updates)
            if (update.update.Duration >= t - start) return update;
        return updates.back();
    };
    // Its last datagram came 50 ms before the start.
    EXPECT_NE(Entry(at(start + 4900).update, 2), nullptr);
    // Silence of 5000 ms, from -50 to +4950, removes a runner; at +4900 it was 4950 ms and the
    // runner was still listed.
    EXPECT_EQ(Entry(at(start + 4950).update, 2), nullptr);
    // Runner 0 has been silent for 7800 ms by now, well past that limit. Having finished, it keeps
    // its entry, standing still at the end of the track.
    const auto& late = at(start + 105000);
    ASSERT_NE(Entry(late.update, 0), nullptr);
    EXPECT_FLOAT_EQ(MetersOf(late, 0), static_cast<float>(kTrack.meters));
    EXPECT_FLOAT_EQ(SpeedOf(late, 0), 0.0f);
    EXPECT_EQ(late.recipients, std::vector<size_t>{1});  // nothing more to a client gone quiet
    EXPECT_FALSE(match->ended());
}

TEST_F(MatchTest, AMatchEndsWhenEveryoneFinishedOrLeftOrAtThreeTimesItsReferenceTime) {
    // Everyone finishes: the updates go on a little so the last finisher is seen by all.
    Millis start = StartRace(2);
    Millis now = start;
    Millis finished = 0;
    // The 400 s bound only stops the loop if a match fails to end; the match's own limit of 294 s
    // comes first.
    for (; !match->ended() && now < start + 400000; now += kInterval) {
        const float z = std::min(25.0f * static_cast<float>(now - start) / 1000.0f, static_cast<float>(kTrack.meters));
        Report(0, 0.0f, z, now);
        Report(1, 0.0f, z, now);
        // Noted before the step, so the tail is timed from the reports that brought both runners
        // home.
        if (!finished && match->runners()[0].finished && match->runners()[1].finished) finished = now;
        StepAt(now);
    }
    ASSERT_TRUE(match->ended());
    // The loop adds one more interval after the step that ended the match, so `now` is 50 ms past
    // the end. A tail of 3000 ms gives 3050 here.
    EXPECT_GE(now - finished, 3000);
    EXPECT_LE(now - finished, 3100);

    // Nobody finishes: over at 3 x 98 s.
    updates.clear();
    start = StartRace(2);
    // Reporting the same 100 m over and over keeps both runners present without letting them
    // finish, which leaves the time limit as the only way to end.
    for (now = start; !match->ended() && now < start + 400000; now += kInterval) {
        Report(0, 0.0f, 100.0f, now);
        Report(1, 0.0f, 100.0f, now);
        StepAt(now);
    }
    EXPECT_EQ(now - kInterval - start, 3 * 98 * 1000);

    // Everyone leaves.
    start = StartRace(2);
    // No reports at all: both runners pass the 5 s of silence just before +5000, so the match is
    // over well within the 6 s checked.
    for (now = start; !match->ended() && now < start + 400000; now += kInterval) StepAt(now);
    EXPECT_EQ(match->endReason(), "everyone left");
    EXPECT_LT(now - start, 6000);
}

}  // namespace
}  // namespace server_test
