#pragma once
// A redis-server of the test's own on a free loopback port, without persistence, ended with the
// test. Tests skip when redis-server is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "ChildProcess.h"
#include "RedisConnection.h"
#include "support/TestDataDir.h"

namespace server_test {

// A loopback TCP port nobody listens on at this moment.
inline uint16_t FreeLoopbackPort() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    return acceptor.local_endpoint().port();
}

class RedisTestServer {
public:
    static std::string Program() { return FindOnPath("redis-server"); }

    // Check started() (a port taken between choosing and binding it is tried again).
    RedisTestServer() {
        const std::string dir = testing_support::TestDataDir("server");
        std::filesystem::create_directories(dir);
        for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
            port_ = FreeLoopbackPort();
            process_ = std::make_unique<ChildProcess>(
                Program(),
                std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                         "--appendonly", "no", "--dir", dir},
                dir + "/redis-server.log");
            ready_ = WaitUntilAnswering();
        }
    }

    bool started() const { return ready_; }
    uint16_t port() const { return port_; }
    rampion::server::RedisAddress address() const { return {"127.0.0.1", port_, 0}; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    // Ends the server, as an outage would.
    void Kill() { process_->Kill(); }
    std::string Output() const { return process_->Output(); }

private:
    bool WaitUntilAnswering() {
        // Tried again at once after a failure: the server is expected within moments.
        rampion::server::RedisConnection probe(address(), "test", {250, 0});
        for (int i = 0; i < 500; ++i) {
            if (!process_->Running()) return false;
            try {
                if (probe.Command({"PING"}).text == "PONG") return true;
            } catch (const rampion::server::RedisError&) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> process_;
    bool ready_ = false;
};

// Starts a redis-server for the test, or skips it.
#define RR_START_REDIS(server)                                                                   \
    if (RedisTestServer::Program().empty()) GTEST_SKIP() << "redis-server is not installed";     \
    RedisTestServer server;                                                                      \
    ASSERT_TRUE(server.started()) << "redis-server did not start: " << server.Output()

}  // namespace server_test
