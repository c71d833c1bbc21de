// Whole online races: the server in this process, headless autoplay clients as programs of their
// own, each with a save of three finished races so that it asks the lobby instead of playing
// offline. Skipped while the game has no way to be pointed at a server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "EmbeddedServer.h"
#include "ServerLog.h"
#include "engine/core/Log.h"
#include "support/RunCommand.h"
#include "support/TestDataDir.h"

namespace {

using namespace rampion::server;
using testing_support::RunBuiltProgram;

bool GameTakesAHost() { return RunBuiltProgram("src/rampion-run", {"--help"}).out.find("--host") != std::string::npos; }

struct ClientRun {
    int exitCode = -1;
    std::string err;
    std::vector<nlohmann::json> races;
};

class OnlineRaceTest : public ::testing::TestWithParam<int> {
protected:
    OnlineRaceTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
    }

    // A data directory whose save has three finished races: the next race is online.
    static std::string PreparedDataDir(const std::string& name) {
        const std::string dir = testing_support::TestDataDir("server") + "/" + name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string json = dir + "/progress.json";
        std::ofstream(json) << R"({"GameData":{"NickName":")" << name << R"(","LevelFinishedCount":3}})";
        const auto encoded = RunBuiltProgram("tools/rampion-tool", {"save", "encode", json, dir + "/game.dat"});
        EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
        return dir;
    }

    static ClientRun Play(const std::string& dataDir, uint16_t lobbyPort) {
        const auto result = RunBuiltProgram(
            "src/rampion-run", {"--headless", "--realtime", "--autoplay", "--races", "1", "--data-dir", dataDir,
                                "--host", "127.0.0.1:" + std::to_string(lobbyPort)});
        ClientRun run;
        run.exitCode = result.exitCode;
        run.err = result.err;
        std::istringstream out(result.out);
        for (std::string line; std::getline(out, line);) {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            if (parsed.is_object() && parsed.contains("race")) run.races.push_back(parsed);
        }
        return run;
    }
};

TEST_P(OnlineRaceTest, ClientsJoinOneMatchRaceToTheFinishAndTakeEveryPlace) {
    if (!GameTakesAHost()) GTEST_SKIP() << "rampion-run has no --host yet";
    const int clients = GetParam();
    ServerOptions options;
    options.bind = "127.0.0.1";
    options.lobbyPort = 0;
    options.matchPort = 0;
    options.matchSize = clients;
    // A short track: the race is what is tested, not its length.
    options.tileCount = 12;
    // Clients start a moment apart (slower under the sanitizers); all of them must land in one
    // match before the first one gives up on the lobby after its 10 s.
    options.matchWaitS = 9.0;
    options.noMatchAfterS = 9.0;
    EmbeddedServer server(options);
    std::thread serving([&server] { server.Run(); });

    std::vector<std::string> dirs;
    for (int i = 0; i < clients; ++i) dirs.push_back(PreparedDataDir("Runner" + std::to_string(i)));
    std::vector<ClientRun> runs(static_cast<size_t>(clients));
    std::vector<std::thread> players;
    for (int i = 0; i < clients; ++i)
        players.emplace_back([&, i] { runs[static_cast<size_t>(i)] = Play(dirs[static_cast<size_t>(i)], server.lobbyPort()); });
    for (auto& player : players) player.join();
    // The match ends a little after its last runner finished, so that everyone sees that.
    for (int i = 0; i < 600 && server.metrics().matchesFinished.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    serving.join();

    std::set<int> places;
    std::set<std::string> levels;
    for (const ClientRun& run : runs) {
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.races.size(), 1u) << run.err;
        EXPECT_EQ(run.races[0]["runners"], clients) << run.races[0].dump();
        places.insert(run.races[0]["place"].get<int>());
        levels.insert(run.races[0]["level"].get<std::string>());
    }
    std::set<int> expected;
    for (int place = 1; place <= clients; ++place) expected.insert(place);
    EXPECT_EQ(places, expected);
    EXPECT_EQ(levels.size(), 1u);
    EXPECT_EQ(server.metrics().matchesStarted.load(), 1u);
    EXPECT_EQ(server.metrics().matchesFinished.load(), 1u);
    EXPECT_EQ(server.metrics().noMatchFound.load(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Clients, OnlineRaceTest, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
