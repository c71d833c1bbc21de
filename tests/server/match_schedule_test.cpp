// The match server steps only the matches whose time has come; these are the ways that goes wrong:
// an update skipped, sent twice, or held back by another match; a change that waited for any step
// now waiting for the match's own next update; a wake for a match that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "MatchFixture.h"
#include "MatchKey.h"
#include "MatchServer.h"
#include "shared/net/ProtocolCodec.h"

namespace server_test {
namespace {

class MatchScheduleTest : public ::testing::Test {
protected:
    explicit MatchScheduleTest(MatchServerConfig config = {}) : server(config, nullptr, metrics, rejects) {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        server.SetSend([this](const UdpEndpoint& to, const Bytes& datagram) {
            sent.push_back(Sent{to.port(), ReadServerDatagram(datagram, keys.at(to.port()))});
        });
    }

    // Match number `number` (from 0, in the order made) of `runners`, made at `at`; its runner r
    // sends from port 10000 + 10 * number + r.
    MatchSetup Make(size_t number, Millis at, size_t runners = 2, int32_t tiles = 80) {
        MatchSetup setup = SetupOf(runners);
        setup.level.tileCount = tiles;
        for (auto& runner : setup.runners) runner.id = "m" + std::to_string(number) + "-" + runner.id;
        setup.secret = MakeSecret(1000 + static_cast<int32_t>(number), 77, 40);
        for (size_t r = 0; r < runners; ++r) keys[Port(number, r)] = DeriveMatchKey(setup.secret);
        server.CreateMatch(setup, at);
        setups.push_back(setup);
        return setup;
    }
    static uint16_t Port(size_t number, size_t runner) { return static_cast<uint16_t>(10000 + 10 * number + runner); }
    void Hear(size_t number, size_t runner, Millis at, float meters = 0.0f) {
        const MatchSetup& setup = setups[number];
        const PlayerMessage message(0, 0, Vector3(0.0f, 0.0f, meters), Vector3(0.0f, 0.0f, 0.0f), {});
        const Bytes datagram =
            BuildClientDatagram(setup.runners[runner].id, sequence++, message, DeriveMatchKey(setup.secret));
        server.OnDatagram(datagram, UdpEndpoint(boost::asio::ip::make_address("127.0.0.1"), Port(number, runner)), at);
    }
    // Match numbers of what went out, in order, for each runner 0.
    std::vector<size_t> UpdatedMatches() const {
        std::vector<size_t> numbers;
        for (const Sent& s : sent)
            if ((s.port - 10000) % 10 == 0) numbers.push_back(static_cast<size_t>(s.port - 10000) / 10);
        return numbers;
    }
    std::vector<int32_t> DurationsTo(size_t number, size_t runner) const {
        std::vector<int32_t> durations;
        for (const Sent& s : sent)
            if (s.port == Port(number, runner)) durations.push_back(s.datagram.update.Duration);
        return durations;
    }

    struct Sent {
        uint16_t port;
        ServerDatagram datagram;
    };
    ServerMetrics metrics;
    RejectLog rejects{metrics};
    MatchServer server;
    std::map<uint16_t, std::vector<uint8_t>> keys;
    std::vector<MatchSetup> setups;
    std::vector<Sent> sent;
    uint32_t sequence = 0;
    engine::LogCapture log;
};

TEST_F(MatchScheduleTest, MatchesDueTogetherAreAllServedOnceInTheOrderTheyWereMade) {
    // Three rounds of 300 matches due at the same millisecond, then 50 more made for the fourth.
    constexpr size_t kTogether = 300;
    constexpr size_t kLater = 50;
    for (size_t m = 0; m < kTogether; ++m) {
        Make(m, 0);
        Hear(m, 0, 0);
    }
    std::vector<Millis> dues;
    server.SetUpdateObserver([&](Millis due) { dues.push_back(due); });
    std::vector<size_t> expected;
    for (const Millis at : {0, 50, 100, 150}) {
        if (at == 150)
            for (size_t m = kTogether; m < kTogether + kLater; ++m) {
                Make(m, 150);
                Hear(m, 0, 100);
            }
        sent.clear();
        dues.clear();
        server.Step(at);
        expected.resize(server.matches());
        for (size_t m = 0; m < expected.size(); ++m) expected[m] = m;
        EXPECT_EQ(UpdatedMatches(), expected) << "at " << at;
        EXPECT_EQ(dues, std::vector<Millis>(expected.size(), at)) << "at " << at;
        EXPECT_EQ(server.NextDue(at), at + 50);
    }
    EXPECT_EQ(expected.size(), kTogether + kLater);
}

TEST_F(MatchScheduleTest, ALateStepSendsOneUpdateAndNoMatchWaitsForAnother) {
    // Matches due at 0, 10, 20 and 30; each step's updates, by match, for steps on time and late.
    for (size_t m = 0; m < 4; ++m) {
        Make(m, static_cast<Millis>(m) * 10);
        Hear(m, 0, 0);
    }
    struct Case {
        Millis at;
        std::vector<size_t> updated;
        Millis nextDue;
    };
    const Case cases[] = {
        {0, {0}, 10},
        {5, {}, 10},
        // Late by a little: one update each, and the schedule holds.
        {25, {1, 2}, 30},
        {30, {3}, 50},
        // Late by more than an interval: one update each, in the order they fell due, going on from now.
        {170, {0, 1, 2, 3}, 220},
        {170, {}, 220},
        {219, {}, 220},
        {220, {0, 1, 2, 3}, 270},
    };
    for (const Case& c : cases) {
        sent.clear();
        server.Step(c.at);
        EXPECT_EQ(UpdatedMatches(), c.updated) << "at " << c.at;
        EXPECT_EQ(server.NextDue(c.at), c.nextDue) << "at " << c.at;
    }
}

TEST_F(MatchScheduleTest, TheTimerIsSetForTheEarliestMatchAndNoneThatIsGone) {
    // No match: a look now and then. A match made for later: then.
    EXPECT_EQ(server.NextDue(1000), 1100);
    Make(0, 1037);
    EXPECT_EQ(server.NextDue(1000), 1037);
    Make(1, 1012);
    EXPECT_EQ(server.NextDue(1000), 1012);
    Make(2, 990);
    EXPECT_EQ(server.NextDue(1000), 1000);  // overdue: at once, not in the past

    server.Step(1000);
    EXPECT_EQ(server.NextDue(1000), 1012);
    server.Step(1012);
    EXPECT_EQ(server.NextDue(1012), 1037);
    server.Step(1037);
    EXPECT_EQ(server.NextDue(1037), 1040);  // match 2 again, 50 after 990
}

TEST_F(MatchScheduleTest, TheLastRunnerToJoinStartsTheCountdownAtTheNextStepNotTheNextUpdate) {
    Make(0, 0);
    Make(1, 25);
    Hear(0, 0, 0);
    server.Step(0);
    EXPECT_EQ(server.NextDue(0), 25);
    // The second runner of match 0 joins between its updates.
    Hear(0, 1, 30);
    EXPECT_EQ(server.NextDue(30), 30);
    sent.clear();
    server.Step(30);
    EXPECT_EQ(DurationsTo(0, 0), std::vector<int32_t>{-6000});
    EXPECT_EQ(DurationsTo(0, 1), std::vector<int32_t>{-6000});
    EXPECT_EQ(server.NextDue(30), 75);  // match 1, made at 25
    // Its place at 50 from before is gone: nothing then, and the countdown runs from 30.
    sent.clear();
    server.Step(50);
    EXPECT_TRUE(sent.empty());
    server.Step(80);
    EXPECT_EQ(DurationsTo(0, 0), std::vector<int32_t>{-5950});
}

TEST_F(MatchScheduleTest, ARunnerSilentTooLongLeavesAtTheFirstStepAfterAndStaysGone) {
    Make(0, 0);
    Make(1, 0);
    for (size_t r = 0; r < 2; ++r) Hear(0, r, 0);
    Hear(1, 0, 0);
    // Match 0 counts down on the 50 ms grid, runner 0 reporting, runner 1 silent from 10.
    server.Step(0);
    Hear(0, 1, 10);
    for (Millis now = 50; now <= 5000; now += 50) {
        Hear(0, 0, now);
        server.Step(now);
    }
    const Match* match = server.FindMatch(setups[0].runners[1].id);
    ASSERT_NE(match, nullptr);
    EXPECT_FALSE(match->runners()[1].left);
    // Its five seconds run out at 5010, between updates of either match: a step then lets it go,
    // and its datagram at 5020 no longer brings it back.
    server.Step(5010);
    EXPECT_TRUE(match->runners()[1].left);
    Hear(0, 1, 5020);
    sent.clear();
    server.Step(5050);
    EXPECT_TRUE(match->runners()[1].left);
    EXPECT_EQ(DurationsTo(0, 1), std::vector<int32_t>{});
    EXPECT_EQ(DurationsTo(0, 0).size(), 1u);
}

class EndingMatchScheduleTest : public MatchScheduleTest {
protected:
    static MatchServerConfig Quick() {
        MatchServerConfig config;
        config.rules.joinWait = 100;
        return config;
    }
    EndingMatchScheduleTest() : MatchScheduleTest(Quick()) {}
};

TEST_F(EndingMatchScheduleTest, AMatchThatEndsWhileQueuedLeavesNoWakeAndHoldsBackNoOther) {
    // Match 0: nobody comes, over at 100. Match 1 due at 0 and 50 and so on, with a runner heard.
    // Match 2 brought forward by its last runner at 30, so its old place at 50 is stale.
    Make(0, 0);
    Make(1, 0);
    Make(2, 0);
    Hear(1, 0, 0);
    Hear(2, 0, 0);
    server.Step(0);
    Hear(2, 1, 30);
    server.Step(30);
    EXPECT_EQ(server.NextDue(30), 50);
    struct Case {
        Millis at;
        std::vector<size_t> updated;
        size_t matches;
        Millis nextDue;
    };
    const Case cases[] = {
        {50, {1}, 3, 80},
        {80, {2}, 3, 100},
        {100, {1}, 2, 130},  // match 0 retired
        {130, {2}, 2, 150},
    };
    for (const Case& c : cases) {
        sent.clear();
        server.Step(c.at);
        EXPECT_EQ(UpdatedMatches(), c.updated) << "at " << c.at;
        EXPECT_EQ(server.matches(), c.matches) << "at " << c.at;
        EXPECT_EQ(server.NextDue(c.at), c.nextDue) << "at " << c.at;
    }
    EXPECT_EQ(server.FindMatch(setups[0].runners[0].id), nullptr);
    EXPECT_EQ(metrics.matchesFinished.load(), 1u);
    EXPECT_EQ(metrics.racing.load(), 3);
}

class RacingMatchScheduleTest : public MatchScheduleTest {
protected:
    static MatchServerConfig ShortCountdown() {
        MatchServerConfig config;
        config.rules.countdown = 100;
        return config;
    }
    RacingMatchScheduleTest() : MatchScheduleTest(ShortCountdown()) {}
};

TEST_F(RacingMatchScheduleTest, TheLingerAfterTheLastFinishRunsFromTheNextStepNotTheNextUpdate) {
    // Two runners on a 60 m track, racing from 100 at the level speed, both over the line at 2480,
    // between updates.
    Make(0, 0, 2, 1);
    Hear(0, 0, 0);
    Hear(0, 1, 0);
    for (Millis now = 0; now <= 2450; now += 50) {
        const float meters = std::max(0.0f, 25.0f * static_cast<float>(now - 100) / 1000.0f);
        Hear(0, 0, now, meters);
        Hear(0, 1, now, meters);
        server.Step(now);
    }
    Hear(0, 0, 2480, 60.0f);
    Hear(0, 1, 2480, 60.0f);
    const Match* match = server.FindMatch(setups[0].runners[0].id);
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->runners()[0].finished && match->runners()[1].finished);
    EXPECT_EQ(server.NextDue(2480), 2480);
    server.Step(2480);
    // Updates go on for the three seconds after, on their grid, and no longer.
    for (Millis now = 2500; now <= 5450; now += 50) server.Step(now);
    EXPECT_EQ(server.matches(), 1u);
    EXPECT_EQ(server.NextDue(5450), 5480);
    server.Step(5480);
    EXPECT_EQ(server.matches(), 0u);
}

}  // namespace
}  // namespace server_test
