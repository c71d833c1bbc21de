// A lobby session costs the server a bounded amount whatever its client does: answers it does not
// read pile up only so far, frames the lobby turns away are tolerated only so often, and a client
// that breaks the WebSocket protocol is counted like any other bad input.
#include <gtest/gtest.h>

#include <poll.h>

#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "LoopbackServer.h"
#include "SendQueue.h"
#include "ServerTestSupport.h"

namespace server_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;

TEST(SendQueue, RefusesTheFrameThatWouldPassEitherBound) {
    struct Case {
        const char* name;
        size_t maxFrames, maxBytes;
        std::vector<size_t> sizes;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"frames", 2, 1000, {10, 10, 10}, {true, true, false}},
        {"bytes", 10, 25, {10, 10, 10}, {true, true, false}},
        {"exactly at the byte bound", 10, 20, {10, 10, 1}, {true, true, false}},
        {"one frame larger than all", 10, 25, {30, 5}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendQueue queue(c.maxFrames, c.maxBytes);
        for (size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(queue.Push(std::string(c.sizes[i], 'x')), c.kept[i]) << i;
    }
    SendQueue queue(4, 100);
    ASSERT_TRUE(queue.Push(std::string(60, 'a')));
    ASSERT_FALSE(queue.Push(std::string(60, 'b')));
    queue.Pop();
    EXPECT_TRUE(queue.Push(std::string(60, 'b')));  // room again once written
    EXPECT_EQ(queue.bytes(), 60u);
}

ServerOptions LockedDown() {
    ServerOptions options = LoopbackServer::DefaultOptions();
    // Every request for a match is answered at once, with the lock-down message.
    options.lockdownLevel = 1;
    return options;
}

class LobbySessionLimitsTest : public LoopbackServer {
protected:
    LobbySessionLimitsTest() : LoopbackServer(LockedDown()) {}

    std::string Login() {
        const std::string body = nlohmann::json{{"clientIdentifier", "1"}, {"nickname", "Quiet"}}.dump();
        const std::string reply =
            Exchange("POST /id/anonymous HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Type: application/json\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const auto json = nlohmann::json::parse(reply.substr(reply.find("\r\n\r\n") + 4));
        return json.at("token").get<std::string>();
    }

    // A lobby session whose client reads only what the test asks it to; a small receive buffer,
    // so that what it does not read soon stays with the server.
    std::unique_ptr<websocket::stream<tcp::socket>> Open() {
        tcp::socket socket(io);
        socket.open(tcp::v4());
        socket.set_option(asio::socket_base::receive_buffer_size(4096));
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), server->lobbyPort()));
        GiveUpReadsAfterSeconds(socket.native_handle(), 10);
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(std::move(socket));
        const std::string token = Login();
        ws->set_option(websocket::stream_base::decorator(
            [token](websocket::request_type& request) { request.set(http::field::authorization, "Bearer " + token); }));
        ws->handshake("127.0.0.1", "/runner");
        ws->text(true);
        return ws;
    }

    // The server's thread counts after it acts; this waits (bounded) for the count to show.
    uint64_t AwaitRejects(RejectReason reason, uint64_t atLeast) {
        for (int i = 0; i < 500 && server->metrics().Rejects(reason) < atLeast; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server->metrics().Rejects(reason);
    }
    int64_t AwaitNoConnections() {
        for (int i = 0; i < 500 && server->metrics().lobbyConnections.load() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server->metrics().lobbyConnections.load();
    }
};

TEST_F(LobbySessionLimitsTest, AClientThatAsksAndNeverReadsIsClosed) {
    auto ws = Open();
    const std::string request = FindMatchFrame();
    beast::error_code error;
    // Far more answers than the server keeps for one session; it closes well before the end.
    int sent = 0;
    for (; sent < 200000 && !error; ++sent) ws->write(asio::buffer(request), error);
    EXPECT_TRUE(error) << "all " << sent << " requests were taken";
    EXPECT_EQ(AwaitRejects(RejectReason::SessionFellBehind, 1), 1u);
    EXPECT_EQ(AwaitNoConnections(), 0);
}

TEST_F(LobbySessionLimitsTest, AClientThatKeepsSendingRejectedFramesIsClosed) {
    auto ws = Open();
    beast::error_code error;
    for (int i = 0; i < 16 && !error; ++i) ws->write(asio::buffer(std::string("not a message")), error);
    // A server that goes on taking them sends nothing at all: the wait for its close is bounded.
    pollfd closing{ws->next_layer().native_handle(), POLLIN, 0};
    ASSERT_EQ(poll(&closing, 1, 10000), 1) << "the session is still open";
    // What it reads now is the end of the connection, not a reply.
    beast::flat_buffer buffer;
    ws->read(buffer, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(AwaitRejects(RejectReason::TooManyRejectedFrames, 1), 1u);
    EXPECT_EQ(server->metrics().Rejects(RejectReason::MalformedFrame), 16u);
    EXPECT_EQ(AwaitNoConnections(), 0);
}

TEST_F(LobbySessionLimitsTest, AFrameThatBreaksTheProtocolIsCounted) {
    auto ws = Open();
    // A client's frames must be masked: this one is not.
    const std::string unmasked = "\x81\x05hello";
    asio::write(ws->next_layer(), asio::buffer(unmasked));
    // The server closes with a reason and waits for the client to close in turn.
    beast::flat_buffer buffer;
    beast::error_code error;
    ws->read(buffer, error);
    EXPECT_EQ(error, websocket::error::closed);
    EXPECT_EQ(ws->reason().code, websocket::close_code::protocol_error);
    EXPECT_EQ(AwaitRejects(RejectReason::WebSocketProtocol, 1), 1u);
    EXPECT_EQ(AwaitNoConnections(), 0);
}

}  // namespace
}  // namespace server_test
