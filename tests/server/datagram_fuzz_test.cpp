// Mutated datagrams with the right identity and key decode into every kind of odd message: huge
// or non-finite numbers, extreme stamps and sequences, events of any type with payloads of any
// length. None of them may crash the server or stop an honest runner's race.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "MatchFixture.h"
#include "MatchKey.h"
#include "MatchServer.h"
#include "shared/net/ProtocolCodec.h"

namespace server_test {
namespace {

TEST(DatagramFuzzTest, OddMessagesFromOneRunnerLeaveTheMatchRunning) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    ServerMetrics metrics;
    RejectLog rejects(metrics);
    MatchServerConfig config;
    config.ratePerSecond = 1e9;  // the flood here is the point, not its rate
    config.rateBurst = 1e9;
    MatchServer server(config, nullptr, metrics, rejects);
    size_t sent = 0;
    server.SetSend([&sent](const UdpEndpoint&, const Bytes&) { ++sent; });
    MatchSetup setup = SetupOf(2);
    setup.secret = MakeSecret(77, 88, 64);
    server.CreateMatch(setup, 0);
    const auto key = DeriveMatchKey(setup.secret);
    const UdpEndpoint odd(boost::asio::ip::make_address("127.0.0.1"), 4000);
    const UdpEndpoint honest(boost::asio::ip::make_address("127.0.0.1"), 4001);

    std::mt19937 random(2024);
    const auto pick = [&](auto... values) {
        const std::vector<float> list{static_cast<float>(values)...};
        return list[random() % list.size()];
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    uint32_t honestSequence = 0;
    engine::LogCapture log;
    for (int i = 0; i < 20000; ++i) {
        const Millis now = i * 2;
        std::vector<Event> events;
        for (uint32_t e = random() % 4; e > 0; --e) {
            Event event;
            event.Type = static_cast<PlayerEventType>(random() % 7);
            const int32_t stamps[] = {std::numeric_limits<int32_t>::min(), -6000, 0, 1,
                                      static_cast<int32_t>(now) - 6000, std::numeric_limits<int32_t>::max()};
            event.Duration = stamps[random() % 6];
            if (random() % 2) event.Payload = std::vector<uint8_t>(random() % 9, static_cast<uint8_t>(random()));
            if (random() % 2) event.Position = Vector3(pick(0, nan, -big), pick(inf, 1), pick(big, -1));
            events.push_back(event);
        }
        const PlayerMessage message(static_cast<int32_t>(random()), static_cast<int32_t>(random()),
                                    Vector3(pick(0, 2.4, -40, nan, inf, -big), pick(0, nan), pick(0, 30, 1e30, -5, nan, -inf)),
                                    Vector3(pick(1, nan), 0, 0), events);
        Bytes datagram = BuildClientDatagram(setup.runners[0].id, random() % 4 ? random() : i, message, key);
        // Now and then a flipped byte, so that some no longer decode at all.
        if (random() % 5 == 0) datagram[random() % datagram.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        server.OnDatagram(datagram, odd, now);

        if (i % 20 == 0) {
            const float z = 25.0f * static_cast<float>(std::max<Millis>(now - 6000, 0)) / 1000.0f;
            const PlayerMessage fair(0, 0, Vector3(0.0f, 0.0f, z), Vector3(0.0f, 0.0f, 0.0f), {});
            server.OnDatagram(BuildClientDatagram(setup.runners[1].id, honestSequence++, fair, key), honest, now);
        }
        server.Step(now);
    }
    const Match* match = server.FindMatch(setup.runners[1].id);
    ASSERT_NE(match, nullptr) << [&] {
        std::string lines;
        for (const auto& entry : log.Entries()) lines += entry.text + "\n";
        lines += metrics.RenderPrometheus();
        return lines;
    }();
    const auto& runner = match->runners()[1];
    EXPECT_FALSE(runner.left);
    EXPECT_TRUE(std::isfinite(runner.z));
    EXPECT_GT(runner.z, 700.0f);  // 34 s of an honest race at 25 m/s
    for (const auto& other : match->runners()) {
        EXPECT_TRUE(std::isfinite(other.x));
        EXPECT_TRUE(std::isfinite(other.z));
        EXPECT_LE(std::fabs(other.x), 3.0f);
    }
    EXPECT_GE(sent, 790u);  // the honest runner heard from the server all along: 40 s of updates
}

}  // namespace
}  // namespace server_test
