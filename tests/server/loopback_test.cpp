// The real sockets on loopback: a Beast client logs in and is matched, a UDP client gets world
// updates. Every wait is a blocking read that gives up after a while, never a sleep.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "EmbeddedServer.h"
#include "ServerLog.h"
#include "ServerTestSupport.h"
#include "engine/core/Log.h"
#include "shared/net/ProtocolCodec.h"
#include "shared/persistence/SeededRandom.h"

namespace server_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using asio::ip::udp;

// A read that has seen nothing for this long fails the test instead of hanging it.
void GiveUpReadsAfter(int fd, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

class LoopbackTest : public ::testing::Test {
protected:
    LoopbackTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        ServerOptions options;
        options.bind = "127.0.0.1";
        options.lobbyPort = 0;
        options.matchPort = 0;
        // Two to a match, so the second player's search completes a match.
        options.matchSize = 2;
        server = std::make_unique<EmbeddedServer>(options);
        // Run occupies its own thread, which leaves the test's thread free for blocking client
        // calls.
        thread = std::thread([this] { server->Run(); });
    }
    ~LoopbackTest() override {
        // Run has to be told to end before the join, which would otherwise wait for ever.
        server->Stop();
        thread.join();
    }

    tcp::socket Connect() {
        tcp::socket socket(io);
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server->lobbyPort()));
        GiveUpReadsAfter(socket.native_handle(), 10);
        return socket;
    }

    // Each call uses a connection of its own. Host and content type are set after the caller's
    // headers and replace any given there under the same names.
    http::response<http::string_body> Request(http::verb verb, const std::string& target, const std::string& body = "",
                                              std::vector<std::pair<std::string, std::string>> headers = {}) {
        beast::tcp_stream stream(Connect());
        // Beast writes the HTTP version as a number: 11 is HTTP/1.1.
        http::request<http::string_body> request(verb, target, 11);
        for (const auto& [name, value] : headers) request.set(name, value);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        request.body() = body;
        // Sets the Content-Length from the body, so it must come after the body is filled in.
        request.prepare_payload();
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response;
    }

    // Returns the token that OpenLobby needs. A reply without one throws from at(), which fails
    // the test.
    std::string Login(const std::string& nickname) {
        const auto response =
            Request(http::verb::post, "/id/anonymous", nlohmann::json{{"clientIdentifier", "1"}, {"nickname", nickname}}.dump());
        EXPECT_EQ(response.result(), http::status::ok);
        return nlohmann::json::parse(response.body()).at("token").get<std::string>();
    }

    // Returns null if the handshake fails, with the reason in `refused` when the caller passes
    // one. The token travels in the upgrade request itself, so a bad one is turned down before any
    // WebSocket exists.
    std::unique_ptr<websocket::stream<tcp::socket>> OpenLobby(const std::string& token,
                                                              beast::error_code* refused = nullptr) {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(Connect());
        // The token is captured by value, because the decorator is stored in the stream and
        // outlives this call's arguments.
        ws->set_option(websocket::stream_base::decorator([token](websocket::request_type& request) {
            request.set(http::field::authorization, "Bearer " + token);
        }));
        websocket::response_type response;
        beast::error_code error;
        ws->handshake(response, "127.0.0.1", "/runner", error);
        if (refused) *refused = error;
        if (error) return nullptr;
        return ws;
    }

    // Nothing runs this context: every client call here is synchronous and needs it only to create
    // sockets. The sockets are locals of the tests and so are gone before it is.
    asio::io_context io;
    std::unique_ptr<EmbeddedServer> server;
    std::thread thread;
};

// EVP_DecodeBlock writes three bytes for every four characters and counts padding as zero bytes,
// so the padding has to be cut off afterwards. "QUI=" fills three bytes, loses one for its single
// '=', and leaves the two bytes of "AB".
std::vector<uint8_t> FromBase64(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int written =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    bytes.resize(static_cast<size_t>(written) - (text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : text.back() == '=' ? 1 : 0));
    return bytes;
}

// The key as a client derives it from the assignment's secret.
std::vector<uint8_t> ClientKey(const std::string& secret) {
    const auto bytes = FromBase64(secret);
    // Two four-byte seeds and one byte for the key's length.
    EXPECT_EQ(bytes.size(), 9u);
    // Reads four bytes, lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513. The top byte is made
    // unsigned before the shift, so a value of 128 or more does not overflow a signed int.
    const auto le = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    Random1 generator(le(0), le(4));
    std::vector<uint8_t> key(bytes[8]);
    // The generator carries state from call to call, so the bytes must be drawn one by one from
    // the first to the last to give the key the server holds.
    for (auto& byte : key) byte = static_cast<uint8_t>(generator.Next(256));
    return key;
}

TEST_F(LoopbackTest, TwoPlayersLogInAreMatchedAndGetWorldUpdates) {
    const auto health = Request(http::verb::get, "/healthz");
    EXPECT_EQ(health.result(), http::status::ok);

    beast::error_code refused;
    // Beast reports any answer other than a switch to WebSocket as upgrade_declined, and OpenLobby
    // drops the response. The plain request that follows makes the same kind of attempt by hand to
    // see the status code.
    EXPECT_EQ(OpenLobby("not-a-token", &refused), nullptr);
    EXPECT_EQ(refused, websocket::error::upgrade_declined);
    const auto upgrade = Request(http::verb::get, "/runner", "",
                                 {{"Connection", "Upgrade"}, {"Upgrade", "websocket"}, {"Sec-WebSocket-Version", "13"},
                                  {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}, {"Authorization", "Bearer nope"}});
    EXPECT_EQ(upgrade.result(), http::status::unauthorized);

    std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> lobbies;
    // Both players ask before either reply is read. Reading after the first request would wait for
    // an assignment that needs the second player.
    for (const char* nickname : {"Ada", "Bo"}) {
        lobbies.push_back(OpenLobby(Login(nickname)));
        ASSERT_NE(lobbies.back(), nullptr);
        lobbies.back()->text(true);
        lobbies.back()->write(asio::buffer(FindMatchFrame()));
    }
    std::vector<JoinMatchMessage> assignments;
    for (auto& ws : lobbies) {
        beast::flat_buffer buffer;
        ws->read(buffer);
        const ServerMessage frame = ServerMessage::FromJson(beast::buffers_to_string(buffer.data()));
        ASSERT_EQ(frame.type, "JoinMatchMessage");
        assignments.push_back(JoinMatchMessage::FromJson(frame.payload));
    }
    EXPECT_EQ(assignments[0].players.size(), 2u);
    // The secret belongs to the match and is the same for both, while each runner has an id of its
    // own.
    EXPECT_EQ(assignments[0].secret, assignments[1].secret);
    EXPECT_NE(assignments[0].id, assignments[1].id);
    EXPECT_EQ(assignments[1].myIndex, 1);
    EXPECT_EQ(assignments[0].port, std::to_string(server->matchPort()));

    // The first runner's client: one datagram, then world updates back.
    const JoinMatchMessage& mine = assignments[0];
    const auto key = ClientKey(mine.secret);
    udp::socket socket(io, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    GiveUpReadsAfter(socket.native_handle(), 10);
    const udp::endpoint serverEndpoint(asio::ip::make_address(mine.host), static_cast<uint16_t>(std::stoi(mine.port)));
    const PlayerMessage message(0, 0, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), {});
    // Sent with sequence number 0, which the reply's Ack is expected to give back.
    socket.send_to(asio::buffer(BuildClientDatagram(mine.id, 0, message, key)), serverEndpoint);
    std::array<uint8_t, 2048> buffer{};
    udp::endpoint from;
    const size_t size = socket.receive_from(asio::buffer(buffer), from);
    // Only the bytes received are passed on, not the whole array, and they are read with the same
    // key that the datagram was built with.
    const ServerDatagram reply = ReadServerDatagram(ByteView(buffer.data(), size), key);
    EXPECT_EQ(reply.envelope.Ack, 0u);
    EXPECT_EQ(reply.update.Tick, 0);
    EXPECT_EQ(reply.update.Duration, -6000);  // the other runner has not shown up yet
    ASSERT_EQ(reply.update.Players.size(), 2u);

    // Something that is not HTTP at all: the connection is closed, nothing else happens.
    {
        tcp::socket garbage = Connect();
        asio::write(garbage, asio::buffer(std::string("\x16\x03\x01 no http here\r\n\r\n")));
        std::array<char, 256> reply{};
        boost::system::error_code error;
        // An answer of even one byte would leave the error unset and fail the check below.
        garbage.read_some(asio::buffer(reply), error);
        EXPECT_TRUE(error);  // closed without an answer
    }
    // The counts add up what this test did: Ada and Bo are the two logins, "not-a-token" and
    // "nope" the two bad tokens, and the text that is not HTTP the one malformed request. The
    // newline in each pattern ends the number, so a count of 1 is not found in 10, for example.
    const auto metrics = Request(http::verb::get, "/metrics").body();
    EXPECT_NE(metrics.find("rampion_matches_running 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("rampion_logins_total 2\n"), std::string::npos);
    EXPECT_NE(metrics.find("rampion_rejects_total{reason=\"bad_token\"} 2\n"), std::string::npos);
    EXPECT_NE(metrics.find("rampion_rejects_total{reason=\"malformed_request\"} 1\n"), std::string::npos);
}


// The socket takes datagrams in batches: a burst far larger than one batch is read whole, each
// datagram judged on its own, an oversized one seen at its full size, and the server still
// answers a runner afterwards.
TEST_F(LoopbackTest, ABurstOfDatagramsIsReadWholeAndEachIsJudged) {
    // One socket sends everything, so all of it counts against a single address.
    udp::socket flood(io, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const udp::endpoint serverEndpoint(asio::ip::make_address("127.0.0.1"), server->matchPort());
    // Below the rate one address may burst at, so none is turned away for its rate.
    constexpr uint64_t kGarbage = 90;
    for (uint64_t i = 0; i < kGarbage; ++i) {
        const std::array<uint8_t, 3> garbage{0xff, 0xff, static_cast<uint8_t>(i)};
        flood.send_to(asio::buffer(garbage), serverEndpoint);
    }
    // Still a single UDP datagram, since the protocol allows about 65,000 bytes. It goes last, so
    // its count marks the end of the burst.
    const std::vector<uint8_t> oversized(9000, 0x08);
    flood.send_to(asio::buffer(oversized), serverEndpoint);
    // /metrics is served on the same thread as the datagrams: once it shows the last one, every
    // earlier one has been judged.
    std::string metrics;
    // At most 200 looks with 10 ms between them, so about two seconds of waiting before the test
    // gives up.
    for (int i = 0; i < 200; ++i) {
        metrics = Request(http::verb::get, "/metrics").body();
        if (metrics.find("rampion_rejects_total{reason=\"oversized_datagram\"} 1\n") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop also ends when its tries run out, so the line is checked once more, with the
    // metrics shown on failure.
    EXPECT_NE(metrics.find("rampion_rejects_total{reason=\"oversized_datagram\"} 1\n"), std::string::npos) << metrics;
    // An exact count: a datagram lost or judged twice would show. The oversized one has its own
    // reason and is not among these 90.
    EXPECT_EQ(server->metrics().Rejects(RejectReason::UndecodableDatagram), kGarbage);
    EXPECT_EQ(server->metrics().Rejects(RejectReason::RateLimited), 0u);
    // The 90 short datagrams and the oversized one make 91.
    EXPECT_EQ(server->metrics().datagramsIn.load(), kGarbage + 1);
}

}  // namespace
}  // namespace server_test
