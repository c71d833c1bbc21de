// What the HTTP ports' reader lets through, and that no request, however it is built, ends the
// process: a chunked request's trailers are fields like the header's and share its limit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>

#include "LobbyRequestParser.h"
#include "LoopbackServer.h"
#include "MetricsHttp.h"
#include "RedisTestServer.h"

namespace server_test {
namespace {

namespace http = boost::beast::http;
using namespace rampion::server;

std::string Chunked(const std::string& header, const std::string& trailer) {
    return "GET /healthz HTTP/1.1\r\nHost: a\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n" + header + "\r\n0\r\n" + trailer +
           "\r\n";
}

// The one that ended the process: a trailer field longer than a field can be stored.
std::string LongTrailerRequest() { return Chunked("", "A: " + std::string(65535, 'a') + "\r\n"); }

// The error the reader stops at, or none when it read a whole request.
std::optional<boost::beast::error_code> Parse(const std::string& bytes) {
    LobbyRequestParser parser(kMaxLobbyRequestBody);
    boost::beast::error_code error;
    size_t offset = 0;
    while (!parser.is_done() && offset < bytes.size()) {
        const size_t used = parser.put(boost::asio::buffer(bytes.data() + offset, bytes.size() - offset), error);
        offset += used;
        if (error && error != http::error::need_more) return error;
        if (used == 0) break;
    }
    if (!parser.is_done()) return http::error::need_more;
    return std::nullopt;
}

struct ParseCase {
    const char* name;
    std::string bytes;
    bool accepted;
};

TEST(LobbyRequestParser, CountsTrailersTowardTheHeaderLimit) {
    const std::string header6k = "X-Pad: " + std::string(6000, 'h') + "\r\n";
    const ParseCase cases[] = {
        {"a small trailer", Chunked("", "A: b\r\n"), true},
        {"a trailer of 65,535 bytes", LongTrailerRequest(), false},
        {"a trailer just past a field's room", Chunked("", "A: " + std::string(65534, 'a') + "\r\n"), false},
        {"a large header and a small trailer", Chunked(header6k, "A: " + std::string(1000, 't') + "\r\n"), true},
        {"a large header and a trailer that together pass 8 KiB",
         Chunked(header6k, "A: " + std::string(3000, 't') + "\r\n"), false},
        {"many small trailers that together pass 8 KiB",
         [] {
             std::string trailers;
             for (int i = 0; i < 600; ++i) trailers += "T" + std::to_string(i) + ": vvvvvvvv\r\n";
             return Chunked("", trailers);
         }(),
         false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<boost::beast::error_code> error;
        ASSERT_NO_THROW(error = Parse(c.bytes));
        EXPECT_EQ(!error.has_value(), c.accepted) << (error ? error->message() : "");
    }
}

using HttpLimitsTest = LoopbackServer;

TEST_F(HttpLimitsTest, ALongTrailerIsRefusedAndTheServerGoesOn) {
    const std::string reply = Exchange(LongTrailerRequest());
    EXPECT_EQ(reply.find("200 OK"), std::string::npos) << reply;
    // A trailer within the limit is read like any request.
    EXPECT_NE(Exchange(Chunked("", "A: b\r\n")).find("HTTP/1.1 200 OK"), std::string::npos);
    EXPECT_GE(server->metrics().Rejects(RejectReason::MalformedRequest), 1u);
}

TEST(MetricsPort, ALongTrailerIsRefusedAndThePortGoesOn) {
    log::SetStdoutEnabled(false);
    boost::asio::io_context serverIo;
    ServerMetrics metrics;
    MetricsHttp port(serverIo, "127.0.0.1", 0, metrics);
    port.Start();
    std::thread thread([&] { serverIo.run(); });
    boost::asio::io_context io;
    const std::string refused = ExchangeRaw(io, port.port(), LongTrailerRequest());
    const std::string health = ExchangeRaw(io, port.port(), "GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n");
    serverIo.stop();
    thread.join();
    EXPECT_EQ(refused.find("200 OK"), std::string::npos);
    EXPECT_NE(health.find("HTTP/1.1 200 OK"), std::string::npos) << health;
}

// A match-only process: its races run on a thread of their own, and no request on its metrics
// port may end it.
TEST(MatchOnlyProcess, ALongTrailerOnItsMetricsPortLeavesItServing) {
    RR_START_REDIS(redis);
    log::SetStdoutEnabled(false);
    ServerOptions options = LoopbackServer::DefaultOptions();
    options.redis = redis.url();
    options.noLobby = true;
    EmbeddedServer server(options);
    std::thread serving([&] { server.Run(); });
    boost::asio::io_context io;
    ExchangeRaw(io, server.lobbyPort(), LongTrailerRequest());
    const std::string health = ExchangeRaw(io, server.lobbyPort(), "GET /healthz HTTP/1.1\r\nHost: a\r\n\r\n");
    server.Stop();
    serving.join();
    EXPECT_NE(health.find("HTTP/1.1 200 OK"), std::string::npos) << health;
}

}  // namespace
}  // namespace server_test
