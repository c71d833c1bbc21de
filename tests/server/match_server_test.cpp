/*
 * Drives a MatchServer with hand-built client datagrams and checks what it sends back, counts and
 * logs. The fixture's send callback collects outgoing datagrams in one vector, so a test reads the
 * answers from memory. A test creates a match, feeds OnDatagram, calls Step when it wants updates
 * sent, and decodes them with the key derived from the match's secret. Time is whatever number the
 * test passes in, so waits and rate limits are exercised without sleeping.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "MatchFixture.h"
#include "MatchKey.h"
#include "MatchServer.h"
#include "shared/net/ProtocolCodec.h"

namespace server_test {
namespace {

class MatchServerTest : public ::testing::Test {
protected:
    MatchServerTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        // Set in the constructor body, when `sent` already exists although it is declared after
        // `server`. The callback gets references, so it stores copies to be read after the call.
        server.SetSend([this](const UdpEndpoint& to, const Bytes& datagram) { sent.emplace_back(to, datagram); });
    }

    // A match of `runners` whose key follows from a fixed secret; returns the match's first id.
    MatchSetup Create(size_t runners, const std::string& prefix = "a") {
        // The whole setup is handed back, because tests need both the runner ids and the secret to
        // build and read datagrams.
        MatchSetup setup = SetupOf(runners);
        // Datagrams carry only a runner id to find their match by, so two matches in one server
        // need different prefixes.
        for (auto& runner : setup.runners) runner.id = prefix + runner.id;
        setup.secret = MakeSecret(123456, 654321, 40);
        server.CreateMatch(setup, 0);
        return setup;
    }
    static UdpEndpoint Address(const char* ip, uint16_t port) {
        return UdpEndpoint(boost::asio::ip::make_address(ip), port);
    }
    static Bytes Datagram(const MatchSetup& setup, size_t runner, uint32_t sequence, float z = 0.0f,
                          std::vector<Event> events = {}) {
        // The sequence number goes into the message as well as into the envelope, so the two agree
        // in every datagram built here.
        const PlayerMessage message(static_cast<int32_t>(sequence), 0, Vector3(0.0f, 0.0f, z),
                                    Vector3(0.0f, 0.0f, 0.0f), std::move(events));
        return BuildClientDatagram(setup.runners[runner].id, sequence, message, DeriveMatchKey(setup.secret));
    }
    // What went to `to`, read with the match's key.
    std::vector<ServerDatagram> SentTo(const UdpEndpoint& to, const MatchSetup& setup) const {
        std::vector<ServerDatagram> read;
        // Filtering comes before decoding: a datagram for a runner of another match would need
        // that match's key.
        for (const auto& [endpoint, bytes] : sent)
            if (endpoint == to) read.push_back(ReadServerDatagram(bytes, DeriveMatchKey(setup.secret)));
        return read;
    }

    // Declaration order matters: `rejects` takes a reference to `metrics`, and `server` takes
    // both, so they must be constructed first and destroyed last.
    ServerMetrics metrics;
    RejectLog rejects{metrics};
    MatchServer server{MatchServerConfig{}, nullptr, metrics, rejects};
    std::vector<std::pair<UdpEndpoint, Bytes>> sent;
    // Shares its name with the `log` namespace. Lookup before `::` ignores variables, so `log::`
    // in the constructor still means the namespace, while `log.` in a test means this capture.
    engine::LogCapture log;
};

TEST_F(MatchServerTest, UpdatesGoToEachRunnersAddressWithItsAcknowledgements) {
    const MatchSetup setup = Create(2);
    const UdpEndpoint a = Address("127.0.0.1", 4000);
    const UdpEndpoint b = Address("127.0.0.2", 4001);
    // Sequence 3 is left out to make a gap. With 4 as the newest, bit i of the ack field stands
    // for sequence 3 - i: bit 0 stays clear for 3, and bits 1 to 3 are set for 2, 1 and 0.
    for (const uint32_t sequence : {0u, 1u, 2u, 4u}) server.OnDatagram(Datagram(setup, 0, sequence), a, 0);
    server.OnDatagram(Datagram(setup, 1, 7), b, 0);
    server.Step(0);
    server.Step(50);

    const auto toA = SentTo(a, setup);
    ASSERT_EQ(toA.size(), 2u);
    EXPECT_EQ(toA[0].envelope.Ack, 4u);
    EXPECT_EQ(toA[0].envelope.AckField, 0b1110);  // 3 missing, 2, 1, 0 there
    EXPECT_EQ(toA[0].envelope.Sequence, 0u);
    EXPECT_EQ(toA[1].envelope.Sequence, 1u);
    EXPECT_EQ(toA[0].update.Players.size(), 2u);
    EXPECT_EQ(toA[0].update.Duration, -6000);
    const auto toB = SentTo(b, setup);
    ASSERT_EQ(toB.size(), 2u);
    EXPECT_EQ(toB[0].envelope.Ack, 7u);
    // Nothing came before 7, so no earlier sequence may be reported as received.
    EXPECT_EQ(toB[0].envelope.AckField, 0);
    // Two steps with two runners each make four datagrams.
    EXPECT_EQ(metrics.datagramsOut.load(), 4u);
}

TEST_F(MatchServerTest, ARepeatedOrAncientDatagramChangesNothing) {
    const MatchSetup setup = Create(2);
    const UdpEndpoint a = Address("127.0.0.1", 4000);
    // The ack field reaches 32 sequences back from the newest. After 40, the second 40 is a
    // duplicate, 7 is 33 behind and too old, and 8 is exactly 32 behind and still accepted.
    server.OnDatagram(Datagram(setup, 0, 40), a, 0);
    server.OnDatagram(Datagram(setup, 0, 40), a, 0);
    server.OnDatagram(Datagram(setup, 0, 7), a, 0);
    server.OnDatagram(Datagram(setup, 0, 8), a, 0);
    EXPECT_EQ(metrics.Drops(DropReason::Duplicate), 1u);
    EXPECT_EQ(metrics.Drops(DropReason::OldSequence), 1u);
    server.Step(0);
    const auto toA = SentTo(a, setup);
    ASSERT_EQ(toA.size(), 1u);
    EXPECT_EQ(toA[0].envelope.Ack, 40u);
    // Sequence 8 lands on bit 40 - 8 - 1 = 31, the sign bit of a 32-bit integer, hence the
    // comparison as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(toA[0].envelope.AckField), 0x80000000u);  // 8: 32 behind
}

TEST_F(MatchServerTest, BadDatagramsAreCountedLoggedOncePerSourceAndHurtNoMatch) {
    const MatchSetup good = Create(2, "good-");
    const MatchSetup other = Create(2, "other-");
    const UdpEndpoint runner = Address("127.0.0.1", 4000);
    const UdpEndpoint attacker = Address("127.0.0.9", 6666);

    // The id is a real runner's, so this one passes the id lookup and fails only when its payload
    // is opened with the match's key.
    Bytes wrongKey = BuildClientDatagram(good.runners[1].id, 0,
                                         PlayerMessage(0, 0, Vector3(), Vector3(), {}),
                                         DeriveMatchKey(MakeSecret(1, 2, 64)));
    Message noData;
    noData.Id = good.runners[1].id;
    struct Case {
        const char* name;
        Bytes datagram;
        RejectReason reason;
    };
    const Case cases[] = {
        {"garbage", Bytes{0xff, 0xff, 0xff, 0x07, 0x01}, RejectReason::UndecodableDatagram},
        {"oversized", Bytes(2000, 0x08), RejectReason::OversizedDatagram},
        {"unknown id", BuildClientDatagram("nobody", 0, PlayerMessage(0, 0, Vector3(), Vector3(), {}), DeriveMatchKey(good.secret)),
         RejectReason::UnknownId},
        {"no data", ProtocolModel::Instance().Encode(noData), RejectReason::DatagramWithoutData},
        {"wrong key", wrongKey, RejectReason::UndecodablePayload},
    };
    Millis now = 0;
    for (const Case& c : cases) {
        // The clock runs on across the cases, 10 ms per datagram. The 100 datagrams from this one
        // address thus stay within the burst of 100, and each is counted under its own reason
        // instead of as rate limited.
        for (int i = 0; i < 20; ++i, now += 10) server.OnDatagram(c.datagram, attacker, now);
        EXPECT_EQ(metrics.Rejects(c.reason), 20u) << c.name;
        EXPECT_EQ(log.CountContaining(std::string(ToString(c.reason))), 1u) << c.name;
    }
    // Meanwhile the real runner races on, and the other match never heard a thing.
    server.OnDatagram(Datagram(good, 0, 0), runner, now);
    server.Step(now);
    const auto toRunner = SentTo(runner, good);
    ASSERT_EQ(toRunner.size(), 1u);
    EXPECT_EQ(toRunner[0].envelope.Ack, 0u);
    // Two of the cases carried this runner's id, yet neither may make the server believe it has
    // heard from the runner.
    EXPECT_EQ(server.FindMatch(good.runners[1].id)->runners()[1].heard, false);
    EXPECT_EQ(server.FindMatch(other.runners[0].id)->present(), 0u);
    EXPECT_EQ(SentTo(attacker, good).size(), 0u);
}

TEST_F(MatchServerTest, AClientThatClaimsHitsIsCountedAndLoggedOnce) {
    const MatchSetup setup = Create(2);
    const UdpEndpoint a = Address("127.0.0.1", 4000);
    for (uint32_t sequence = 0; sequence < 5; ++sequence) {
        Event hit;
        hit.Type = PlayerEventType::Hit;
        // Each hit gets its own time, from -6000 to -5996, so no two of the five events are alike.
        hit.Duration = -6000 + static_cast<int32_t>(sequence);
        hit.Payload = std::vector<uint8_t>{1};
        server.OnDatagram(Datagram(setup, 0, sequence, 0.0f, {hit}), a, 0);
    }
    EXPECT_EQ(metrics.Rejects(RejectReason::BadEvent), 5u);
    EXPECT_EQ(log.CountContaining("bad_event"), 1u);
    EXPECT_TRUE(server.FindMatch(setup.runners[0].id)->runners()[0].heard);  // its position still counts
}

TEST_F(MatchServerTest, AFloodFromOneAddressIsCutToWhatAClientCouldSend) {
    const MatchSetup setup = Create(2);
    const UdpEndpoint flood = Address("127.0.0.1", 5000);
    const UdpEndpoint calm = Address("127.0.0.2", 5001);
    // All 1000 arrive at the same instant, so no allowance is regained between them and the count
    // is exact.
    for (uint32_t i = 0; i < 1000; ++i) server.OnDatagram(Datagram(setup, 0, i), flood, 1000);
    EXPECT_EQ(metrics.Rejects(RejectReason::RateLimited), 900u);  // the burst of 100 went through
    server.OnDatagram(Datagram(setup, 1, 0), calm, 1000);
    // The count has not moved: the limit is kept per address, and one address using up its burst
    // costs another nothing.
    EXPECT_EQ(metrics.Rejects(RejectReason::RateLimited), 900u);
    // A second later the flooding address may send again.
    server.OnDatagram(Datagram(setup, 0, 2000), flood, 2000);
    EXPECT_EQ(metrics.Rejects(RejectReason::RateLimited), 900u);
}

TEST_F(MatchServerTest, LateDatagramsOfAnEndedMatchAreDroppedQuietly) {
    // A second server is needed for the short join wait. It shares the fixture's metrics and
    // reject log, so the counters below are read from there.
    MatchServerConfig config;
    config.rules.joinWait = 100;
    MatchServer quick(config, nullptr, metrics, rejects);
    MatchSetup setup = SetupOf(2);
    setup.secret = MakeSecret(5, 6, 32);
    quick.CreateMatch(setup, 0);
    quick.Step(100);  // nobody came: over
    EXPECT_EQ(quick.matches(), 0u);
    EXPECT_EQ(metrics.matchesFinished.load(), 1u);
    quick.OnDatagram(Datagram(setup, 0, 0), Address("127.0.0.1", 4000), 200);
    // The match is already gone from the server, yet its ids are still recognised. That keeps
    // stragglers apart from ids that never existed, which would count as UnknownId.
    EXPECT_EQ(metrics.Drops(DropReason::EndedMatch), 1u);
    EXPECT_EQ(metrics.Rejects(RejectReason::UnknownId), 0u);
}

}  // namespace
}  // namespace server_test
