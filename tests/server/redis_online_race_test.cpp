// A scaled-out deployment on one machine: a redis-server, two lobby-only rampion-server processes
// and one match-only process. Two headless autoplay clients, one at each lobby, are matched into
// one race on the match server and finish it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "RedisTestServer.h"
#include "ServerLog.h"
#include "engine/core/Log.h"
#include "support/RunCommand.h"
#include "support/TestDataDir.h"

namespace server_test {
namespace {

using testing_support::RunBuiltProgram;

// Runs the deployment as child processes and judges it from outside, by log lines, the metrics
// page and the clients' JSON output. Servers are started first, and the ports they picked are read
// from their logs before any client can be pointed at a lobby. Each client then blocks a thread of
// its own until it exits, after which the metrics page is polled and the collected logs are
// compared. The test is skipped when the game's help text does not mention the host option.
bool GameTakesAHost() { return RunBuiltProgram("src/rampion-run", {"--help"}).out.find("--host") != std::string::npos; }

// The first number the pattern's group catches in the process's output, waited for while the
// process runs.
std::optional<uint16_t> WaitForPort(ChildProcess& process, const std::regex& pattern) {
    // Up to 1000 tries 20 ms apart, so about 20 seconds of waiting. A process that has exited ends
    // the wait at once and gives no port, even if it printed one before.
    for (int i = 0; i < 1000 && process.Running(); ++i) {
        std::smatch found;
        const std::string output = process.Output();
        if (std::regex_search(output, found, pattern)) return static_cast<uint16_t>(std::stoi(found[1].str()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

// Same polling and time limit as WaitForPort, but for plain text; false means the process ended or
// the text did not come in time.
bool WaitForLine(ChildProcess& process, const std::string& text) {
    for (int i = 0; i < 1000 && process.Running(); ++i) {
        if (process.Output().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// GET http://127.0.0.1:port/metrics; empty when it cannot be read.
std::string Metrics(uint16_t port) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    try {
        boost::asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(5));
        stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        // 11 means HTTP/1.1, which requires the Host header set next.
        http::request<http::empty_body> request(http::verb::get, "/metrics", 11);
        request.set(http::field::host, "127.0.0.1");
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response.body();
    } catch (const std::exception&) {
        // A refused connection or a broken reply becomes an empty page, in which HasMetric finds
        // nothing, so a polling caller simply tries again.
        return {};
    }
}

// Compares whole lines, so a counter at 1 is not mistaken for one at 10 or 12, as a substring
// search would allow.
bool HasMetric(const std::string& page, const std::string& line) {
    std::istringstream lines(page);
    for (std::string l; std::getline(lines, l);)
        if (l == line) return true;
    return false;
}

// The exit code starts at -1 so that a run that was never filled in cannot pass for a success.
struct RedisClientRun {
    int exitCode = -1;
    std::string err;
    std::vector<nlohmann::json> races;
};

class RedisOnlineRaceTest : public ::testing::Test {
protected:
    RedisOnlineRaceTest() {
        rampion::server::log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
    }

    std::string Dir() {
        const std::string dir = testing_support::TestDataDir("server");
        std::filesystem::create_directories(dir);
        return dir;
    }

    // A data directory whose save has three finished races: the next race is online.
    std::string PreparedDataDir(const std::string& name) {
        const std::string dir = Dir() + "/" + name;
        // A save left by an earlier run would change the number of finished races, so the
        // directory starts empty.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string json = dir + "/progress.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool reads it. The name goes into the JSON unescaped and must hold no quotes or
        // backslashes; as the nickname it is also what the test later looks for in the match log.
        std::ofstream(json) << R"({"GameData":{"NickName":")" << name << R"(","LevelFinishedCount":3}})";
        const auto encoded = RunBuiltProgram("tools/rampion-tool", {"save", "encode", json, dir + "/game.dat"});
        EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
        return dir;
    }

    // Port 0 lets the system choose free ports, so several servers can run side by side; callers
    // learn the real ones from the log. `role` is the single flag that switches off one half of
    // the server, and `name` must differ per server because it names the log file.
    std::unique_ptr<ChildProcess> Server(const std::string& name, const std::string& redisUrl, const std::string& role) {
        return std::make_unique<ChildProcess>(
            std::string(RR_TEST_BINARY_DIR) + "/server/rampion-server",
            std::vector<std::string>{"--bind", "127.0.0.1", "--lobby-port", "0", "--match-port", "0", "--redis", redisUrl,
                                     role, "--match-size", "2", "--tile-count", "12",
                                     // Clients start a moment apart (slower under the sanitizers).
                                     "--match-wait-s", "9", "--no-match-after-s", "9"},
            Dir() + "/" + name + ".log");
    }

    // Blocks until the client exits, hence one thread per player in the test.
    static RedisClientRun Play(const std::string& dataDir, uint16_t lobbyPort) {
        const auto result = RunBuiltProgram(
            "src/rampion-run", {"--headless", "--realtime", "--autoplay", "--races", "1", "--data-dir", dataDir,
                                "--host", "127.0.0.1:" + std::to_string(lobbyPort)});
        RedisClientRun run;
        run.exitCode = result.exitCode;
        run.err = result.err;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);) {
            // With exceptions off, a line that is not JSON parses to a discarded value, which is
            // no object and is passed over. Ordinary log lines can therefore mix with the race
            // results.
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (parsed.is_object() && parsed.contains("race")) run.races.push_back(parsed);
        }
        return run;
    }
};

TEST_F(RedisOnlineRaceTest, ClientsOfTwoLobbiesRaceOnOneMatchOnlyServer) {
    if (!GameTakesAHost()) GTEST_SKIP() << "rampion-run has no --host yet";
    RR_START_REDIS(redis);
    auto match = Server("match", redis.url(), "--no-lobby");
    auto east = Server("east", redis.url(), "--no-match-server");
    auto west = Server("west", redis.url(), "--no-match-server");
    const std::regex lobbyLine(R"(Lobby [0-9a-f]+ on 127\.0\.0\.1:([0-9]+))");
    const auto metricsPort = WaitForPort(*match, std::regex(R"(Metrics on 127\.0\.0\.1:([0-9]+))"));
    const auto eastPort = WaitForPort(*east, lobbyLine);
    const auto westPort = WaitForPort(*west, lobbyLine);
    ASSERT_TRUE(metricsPort) << match->Output();
    ASSERT_TRUE(eastPort) << east->Output();
    ASSERT_TRUE(westPort) << west->Output();
    // Clients start only after the match server has registered, so that a lobby with two players
    // has somewhere to place them.
    ASSERT_TRUE(WaitForLine(*match, "registered at 127.0.0.1:")) << match->Output();

    const std::string eastDir = PreparedDataDir("East");
    const std::string westDir = PreparedDataDir("West");
    // Each thread writes only its own run, and both are read only after the joins, so no lock is
    // needed. The players must run at the same time, since a match takes two.
    RedisClientRun eastRun, westRun;
    std::thread eastPlayer([&] { eastRun = Play(eastDir, *eastPort); });
    std::thread westPlayer([&] { westRun = Play(westDir, *westPort); });
    eastPlayer.join();
    westPlayer.join();
    // The match ends a little after its last runner finished.
    std::string page;
    // The page starts empty, so it is fetched at least once, then up to 600 times with 50 ms
    // pauses, about 30 seconds plus the requests.
    for (int i = 0; i < 600 && !HasMetric(page, "rampion_matches_finished_total 1"); ++i) {
        page = Metrics(*metricsPort);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(HasMetric(page, "rampion_matches_finished_total 1")) << page;
    // Copied before the servers are killed, so the checks below see nothing printed during
    // shutdown.
    const std::string eastLog = east->Output();
    const std::string westLog = west->Output();
    const std::string matchLog = match->Output();
    match->Kill();
    east->Kill();
    west->Kill();

    std::set<int> places;
    std::set<std::string> levels;
    for (const RedisClientRun* run : {&eastRun, &westRun}) {
        ASSERT_EQ(run->exitCode, 0) << run->err;
        // Stops the test here on a missing result, because the lines below index the first race.
        ASSERT_EQ(run->races.size(), 1u) << run->err << "\n" << eastLog << "\n" << westLog;
        EXPECT_EQ(run->races[0]["runners"], 2) << run->races[0].dump();
        // Equal places would collapse into one element and fail the comparison with {1, 2}; in the
        // same way, two different levels would make the level set's size 2.
        places.insert(run->races[0]["place"].get<int>());
        levels.insert(run->races[0]["level"].get<std::string>());
    }
    EXPECT_EQ(places, (std::set<int>{1, 2}));
    EXPECT_EQ(levels.size(), 1u);
    // Both raced in the one match (one setup: the same level and seeds) the match server ran.
    const size_t ended = matchLog.find("Match 1 ended");
    ASSERT_NE(ended, std::string::npos) << matchLog;
    // Cut to this one line so that both names must appear in the same match's ending. Without a
    // newline the count is huge and substr stops at the end of the log.
    const std::string endLine = matchLog.substr(ended, matchLog.find('\n', ended) - ended);
    for (const char* runner : {"\"East\" finished", "\"West\" finished"})
        EXPECT_NE(endLine.find(runner), std::string::npos) << endLine;
    EXPECT_EQ(matchLog.find("Match 2:"), std::string::npos) << matchLog;
    // One of the two lobbies formed the match; the other only passed its player the assignment.
    const auto started = [](const std::string& log) { return log.find("Match placed on match server") != std::string::npos; };
    // Comparing the two booleans for inequality demands exactly one placement: it fails when both
    // lobbies placed a match and also when neither did.
    EXPECT_NE(started(eastLog), started(westLog)) << eastLog << "\n" << westLog;
}

}  // namespace
}  // namespace server_test
