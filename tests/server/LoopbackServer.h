#pragma once
// A whole server on loopback ports of its own, for tests that speak to it as a stranger would:
// raw bytes in, raw bytes back. Every wait is a blocking read that gives up after a while.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "EmbeddedServer.h"
#include "ServerLog.h"
#include "shared/core/Log.h"

namespace server_test {

using rampion::server::EmbeddedServer;
using rampion::server::ServerOptions;

inline void GiveUpReadsAfterSeconds(int fd, int seconds) {
    timeval timeout{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
}

// Everything the peer at `port` sends after `bytes`, until it closes (or goes quiet).
inline std::string ExchangeRaw(boost::asio::io_context& io, uint16_t port, const std::string& bytes) {
    using boost::asio::ip::tcp;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    GiveUpReadsAfterSeconds(socket.native_handle(), 10);
    boost::system::error_code error;
    boost::asio::write(socket, boost::asio::buffer(bytes), error);
    std::string reply;
    std::array<char, 4096> chunk{};
    for (;;) {
        const size_t got = socket.read_some(boost::asio::buffer(chunk), error);
        if (error) break;
        reply.append(chunk.data(), got);
    }
    return reply;
}

class LoopbackServer : public ::testing::Test {
protected:
    explicit LoopbackServer(ServerOptions options = DefaultOptions()) {
        rampion::server::log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        server = std::make_unique<EmbeddedServer>(options);
        thread = std::thread([this] { server->Run(); });
    }
    ~LoopbackServer() override {
        server->Stop();
        thread.join();
    }

public:
    static ServerOptions DefaultOptions() {
        ServerOptions options;
        options.bind = "127.0.0.1";
        options.lobbyPort = 0;
        options.matchPort = 0;
        options.matchSize = 2;
        return options;
    }

protected:

    std::string Exchange(const std::string& bytes) { return ExchangeRaw(io, server->lobbyPort(), bytes); }

    boost::asio::io_context io;
    std::unique_ptr<EmbeddedServer> server;
    std::thread thread;
};

}  // namespace server_test
