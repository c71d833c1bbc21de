// The lobby port keeps its connections within bounds: a crowd from one address is closed at the
// door, and running out of file descriptors makes it say so once and wait, not spin, until it
// can accept again.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "LobbyHttp.h"
#include "LoopbackServer.h"
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "engine/core/Log.h"
#include "shared/persistence/SeededRandom.h"
#include "support/TestDataDir.h"

namespace server_test {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

class ConnectionLimitsTest : public ::testing::Test {
protected:
    explicit ConnectionLimitsTest(LobbyHttpLimits limits = {3, 3}) {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        lobby = std::make_unique<Lobby>(LobbyConfig{}, *random, host, metrics, rejects);
        http = std::make_unique<LobbyHttp>(serverIo, "127.0.0.1", 0, *lobby, metrics, rejects, nullptr, limits);
        http->Start();
        thread = std::thread([this] { serverIo.run(); });
    }
    ~ConnectionLimitsTest() override {
        asio::post(serverIo, [this] { http->Stop(); });
        serverIo.stop();
        thread.join();
    }

    // From `from`, any address of the loopback network (Linux answers all of 127/8).
    std::unique_ptr<tcp::socket> Connect(const char* from = nullptr) {
        auto socket = std::make_unique<tcp::socket>(io);
        if (from) {
            socket->open(tcp::v4());
            socket->bind(tcp::endpoint(asio::ip::make_address(from), 0));
        }
        socket->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), http->port()));
        GiveUpReadsAfterSeconds(socket->native_handle(), 10);
        return socket;
    }
    // The same, reporting failure rather than throwing: with every descriptor taken, the
    // undefined-behaviour sanitizer cannot read the process's memory map to check a caught
    // exception's type, and would report the catch itself.
    std::unique_ptr<tcp::socket> TryConnect() {
        auto socket = std::make_unique<tcp::socket>(io);
        boost::system::error_code error;
        socket->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), http->port()), error);
        if (error) return nullptr;
        GiveUpReadsAfterSeconds(socket->native_handle(), 10);
        return socket;
    }
    std::string Health() { return ExchangeRaw(io, http->port(), "GET /healthz HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"); }

    std::unique_ptr<RandomSource> random = MakeSeededRandom(2);
    RecordingMatchHost host;
    ServerMetrics metrics;
    RejectLog rejects{metrics};
    std::unique_ptr<Lobby> lobby;
    asio::io_context serverIo;
    std::unique_ptr<LobbyHttp> http;
    std::thread thread;
    asio::io_context io;
    engine::LogCapture log;
};

TEST_F(ConnectionLimitsTest, AConnectionPastTheLimitIsClosedAtOnceAndCounted) {
    std::vector<std::unique_ptr<tcp::socket>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(Connect());
    auto extra = Connect();
    std::array<char, 16> byte{};
    boost::system::error_code error;
    extra->read_some(asio::buffer(byte), error);
    EXPECT_EQ(error, asio::error::eof);  // closed by the server, not timed out
    EXPECT_EQ(metrics.Rejects(RejectReason::ConnectionLimit), 1u);

    // One of the idle ones goes: there is room again.
    idle.pop_back();
    std::string reply;
    for (int i = 0; i < 100 && reply.find("200 OK") == std::string::npos; ++i) reply = Health();
    EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos) << reply;
}

// Whether the server closed `socket` at once (not a timeout: it never waits for a request there).
bool ClosedByServer(tcp::socket& socket) {
    std::array<char, 16> byte{};
    boost::system::error_code error;
    socket.read_some(asio::buffer(byte), error);
    return error == asio::error::eof || error == asio::error::connection_reset;
}

class AddressAndTotalLimitsTest : public ConnectionLimitsTest {
protected:
    AddressAndTotalLimitsTest() : ConnectionLimitsTest(LobbyHttpLimits{3, 2}) {}
};

TEST_F(AddressAndTotalLimitsTest, OneAddressIsHeldToItsShareAndAllToTheTotal) {
    std::vector<std::unique_ptr<tcp::socket>> idle;
    for (int i = 0; i < 2; ++i) idle.push_back(Connect("127.0.0.1"));
    auto third = Connect("127.0.0.1");
    EXPECT_TRUE(ClosedByServer(*third));  // its address has its share
    // Another address is let in while there is room in all, and that takes the last place: a
    // third address is turned away.
    idle.push_back(Connect("127.0.0.2"));
    auto fourth = Connect("127.0.0.3");
    EXPECT_TRUE(ClosedByServer(*fourth));
    EXPECT_EQ(metrics.Rejects(RejectReason::ConnectionLimit), 2u);
}

// The process raises its open-file limit from the soft one it was started with to the hard one.
TEST(ServerStart, RaisesTheOpenFileLimitToTheHardOne) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    size_t inUse = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++inUse;
    if (before.rlim_max == RLIM_INFINITY || before.rlim_max <= inUse + 64)
        GTEST_SKIP() << "no finite hard limit above the soft one to raise to";
    const std::string dir = testing_support::TestDataDir("server");
    std::filesystem::create_directories(dir);
    rlimit low = before;
    low.rlim_cur = inUse + 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    ServerProcess server({"--bind", "127.0.0.1", "--lobby-port", "0", "--match-port", "0"}, dir + "/open-files.log");
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    ASSERT_TRUE(server.running());
    const auto limit = server.WaitFor(std::regex(R"(Open files: up to (\d+))"), std::chrono::seconds(30));
    ASSERT_TRUE(limit) << server.Output();
    EXPECT_EQ(*limit, std::to_string(before.rlim_max));
}

class OutOfDescriptorsTest : public ConnectionLimitsTest {
protected:
    OutOfDescriptorsTest() : ConnectionLimitsTest(LobbyHttpLimits{}) {}
};

TEST_F(OutOfDescriptorsTest, ThePortSaysSoOnceWaitsAndServesAgainWhenThereAreSome) {
#if defined(__SANITIZE_ADDRESS__)
    // That build also checks every virtual call's object type, and the check tests whether the
    // memory can be read through a pipe: with every descriptor taken, each check fails and reports
    // a bad object. The plain and thread sanitizer runs keep this test.
    GTEST_SKIP() << "the sanitizer's type checks need descriptors of their own";
#endif
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    size_t inUse = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++inUse;
    rlimit low = before;
    low.rlim_cur = inUse + 24;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);

    // Connections until this process has no descriptor left; those the port could not accept
    // wait in its backlog.
    std::vector<std::unique_ptr<tcp::socket>> crowd;
    for (int i = 0; i < 64; ++i) {
        auto socket = TryConnect();
        if (!socket) break;
        crowd.push_back(std::move(socket));
    }
    bool said = false;
    for (int i = 0; i < 500 && !said; ++i) {
        said = log.Contains(engine::LogLevel::Error, "Lobby port: cannot accept connections");
        if (!said) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(said);

    crowd.clear();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    std::string reply;
    for (int i = 0; i < 100 && reply.find("200 OK") == std::string::npos; ++i) reply = Health();
    EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos) << reply;
    EXPECT_EQ(log.CountContaining("Lobby port: cannot accept connections"), 1u);
    EXPECT_TRUE(log.Contains("Lobby port: accepting connections again"));
}

}  // namespace
}  // namespace server_test
