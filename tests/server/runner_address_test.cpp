// A runner is bound to the address its first datagram came from. A datagram seen on the path and
// sent again from elsewhere, or a runner of the same match speaking for another, cannot take its
// place; a client whose router rebinds it, silent for a moment and then heard in order from its
// new address, can.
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

UdpEndpoint Address(const char* ip, uint16_t port) { return UdpEndpoint(boost::asio::ip::make_address(ip), port); }

class RunnerAddressTest : public ::testing::Test {
protected:
    RunnerAddressTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        server.SetSend([this](const UdpEndpoint& to, const Bytes& datagram) { sent.emplace_back(to, datagram); });
        setup = SetupOf(2);
        setup.secret = MakeSecret(123456, 654321, 40);
        server.CreateMatch(setup, 0);
    }

    void From(const UdpEndpoint& from, size_t runner, uint32_t sequence, Millis at) {
        const PlayerMessage message(static_cast<int32_t>(sequence), 0, Vector3(0.0f, 0.0f, 1.0f),
                                    Vector3(0.0f, 0.0f, 0.0f), {});
        server.OnDatagram(BuildClientDatagram(setup.runners[runner].id, sequence, message, DeriveMatchKey(setup.secret)),
                          from, at);
    }
    // The acknowledgement of the last update that went to `to`, or -1 when none went there.
    int64_t LastAckTo(const UdpEndpoint& to) const {
        int64_t ack = -1;
        for (const auto& [endpoint, bytes] : sent)
            if (endpoint == to) ack = ReadServerDatagram(bytes, DeriveMatchKey(setup.secret)).envelope.Ack;
        return ack;
    }
    uint64_t Refused() const { return metrics.Rejects(RejectReason::AddressMoveRefused); }

    ServerMetrics metrics;
    RejectLog rejects{metrics};
    MatchServer server{MatchServerConfig{}, nullptr, metrics, rejects};
    MatchSetup setup;
    std::vector<std::pair<UdpEndpoint, Bytes>> sent;
    engine::LogCapture log;
    const UdpEndpoint victim = Address("127.0.0.1", 4000);
    const UdpEndpoint other = Address("127.0.0.1", 4001);
    const UdpEndpoint attacker = Address("203.0.113.9", 5555);
};

TEST_F(RunnerAddressTest, AReplayWithARaisedSequenceFromAnotherPortDoesNotTakeTheRunnersPlace) {
    From(victim, 0, 10, 0);
    From(other, 1, 3, 0);
    // Captured and sent again from elsewhere, far ahead, while the runner goes on.
    From(attacker, 0, 1010, 40);
    From(victim, 0, 11, 40);
    server.Step(50);
    EXPECT_EQ(LastAckTo(victim), 11);
    EXPECT_EQ(LastAckTo(attacker), -1);
    EXPECT_EQ(Refused(), 1u);
}

TEST_F(RunnerAddressTest, ARunnerOfTheSameMatchCannotSpeakForAnother) {
    From(victim, 0, 10, 0);
    From(other, 1, 3, 0);
    // The other runner knows the match's key and sends as runner 0, one step ahead of it.
    for (uint32_t sequence = 11; sequence < 15; ++sequence) From(other, 0, sequence, 20 * sequence);
    From(victim, 0, 11, 300);
    server.Step(300);
    EXPECT_EQ(LastAckTo(victim), 11);
    EXPECT_EQ(Refused(), 4u);
}

TEST_F(RunnerAddressTest, AClientThatWasSilentAndIsHeardInOrderFromANewPortMovesThere) {
    From(victim, 0, 10, 0);
    From(other, 1, 3, 0);
    const UdpEndpoint rebound = Address("127.0.0.1", 4999);
    From(rebound, 0, 70, 2500);
    From(rebound, 0, 71, 2540);
    EXPECT_EQ(metrics.Drops(DropReason::MovePending), 2u);
    From(rebound, 0, 72, 2580);
    server.Step(2600);
    EXPECT_EQ(LastAckTo(rebound), 72);
    EXPECT_EQ(Refused(), 0u);
    // The old address is now the stranger.
    From(victim, 0, 73, 2620);
    EXPECT_EQ(Refused(), 1u);
}

TEST_F(RunnerAddressTest, AMoveIsRefusedWhenItLeapsOrGoesBackOrTheOldAddressSpeaksAgain) {
    const UdpEndpoint rebound = Address("127.0.0.1", 4999);
    struct Case {
        const char* name;
        std::vector<uint32_t> sequences;
        bool victimSpeaksBetween;
        uint64_t refused;
        bool moved;
    };
    const Case cases[] = {
        {"a leap beyond a moving client's reach", {10 + 300, 10 + 301, 10 + 302}, false, 3, false},
        {"out of order", {20, 19, 21}, false, 1, false},
        {"the old address is heard again before the third", {20, 21, 22}, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerMetrics caseMetrics;
        RejectLog caseRejects{caseMetrics};
        MatchServer caseServer{MatchServerConfig{}, nullptr, caseMetrics, caseRejects};
        std::vector<UdpEndpoint> to;
        caseServer.SetSend([&](const UdpEndpoint& endpoint, const Bytes&) { to.push_back(endpoint); });
        caseServer.CreateMatch(setup, 0);
        const auto send = [&](const UdpEndpoint& from, size_t runner, uint32_t sequence, Millis at) {
            const PlayerMessage message(static_cast<int32_t>(sequence), 0, Vector3(0.0f, 0.0f, 1.0f),
                                        Vector3(0.0f, 0.0f, 0.0f), {});
            caseServer.OnDatagram(
                BuildClientDatagram(setup.runners[runner].id, sequence, message, DeriveMatchKey(setup.secret)), from, at);
        };
        send(victim, 0, 10, 0);
        send(other, 1, 3, 0);
        Millis at = 2500;
        for (size_t i = 0; i < c.sequences.size(); ++i, at += 40) {
            if (c.victimSpeaksBetween && i == 2) send(victim, 0, 11, at - 20);
            send(rebound, 0, c.sequences[i], at);
        }
        to.clear();
        caseServer.Step(at);
        EXPECT_EQ(caseMetrics.Rejects(RejectReason::AddressMoveRefused), c.refused);
        EXPECT_EQ(std::count(to.begin(), to.end(), rebound) > 0, c.moved);
    }
}

}  // namespace
}  // namespace server_test
