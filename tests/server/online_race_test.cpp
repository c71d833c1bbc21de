// Whole online races: the server in this process, headless autoplay clients as programs of their
// own. Skipped while the game has no way to be pointed at a server.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EmbeddedServer.h"
#include "OnlineClients.h"
#include "ServerLog.h"
#include "engine/core/Log.h"
#include "support/RunCommand.h"

namespace {

using namespace rampion::server;
using testing_support::RunBuiltProgram;

bool GameTakesAHost() { return RunBuiltProgram("src/rampion-run", {"--help"}).out.find("--host") != std::string::npos; }

class OnlineRaceTest : public ::testing::TestWithParam<int> {
protected:
    OnlineRaceTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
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
    for (int i = 0; i < clients; ++i) dirs.push_back(server_test::PreparedDataDir("Runner" + std::to_string(i)));
    std::vector<server_test::ClientRun> runs(static_cast<size_t>(clients));
    std::vector<std::thread> players;
    for (int i = 0; i < clients; ++i)
        players.emplace_back([&, i] { runs[static_cast<size_t>(i)] = server_test::PlayOnline(dirs[static_cast<size_t>(i)], server.lobbyPort()); });
    for (auto& player : players) player.join();
    // The match ends a little after its last runner finished, so that everyone sees that.
    for (int i = 0; i < 600 && server.metrics().matchesFinished.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    serving.join();

    std::set<int> places;
    std::set<std::string> levels;
    for (const server_test::ClientRun& run : runs) {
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
