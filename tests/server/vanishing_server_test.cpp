// A game server that vanishes mid-race: two matches at once, one on a server process of its own
// that is killed while its runners race, the other on a server in this process. The runners of the
// vanished server show the lost connection and go back to the menu (and, their one race played,
// quit); the runners of the other match finish as if nothing happened.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EmbeddedServer.h"
#include "OnlineClients.h"
#include "ServerLog.h"
#include "ServerProcess.h"
#include "engine/core/Log.h"
#include "support/TestDataDir.h"

namespace {

using namespace rampion::server;
using server_test::ClientRun;

constexpr const char* kTileCount = "12";

// Where `text` first says `what` from `from` on, or npos.
size_t Find(const std::string& text, const std::string& what, size_t from = 0) { return text.find(what, from); }

TEST(VanishingServerTest, ItsClientsShowTheLostConnectionAndReturnToTheMenuWhileTheOtherMatchFinishes) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    const std::string dir = testing_support::TestDataDir("server");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // Both servers wait long enough for their two clients, which start a moment apart.
    server_test::ServerProcess doomed({"--bind", "127.0.0.1", "--lobby-port", "0", "--match-port", "0", "--match-size",
                                       "2", "--match-wait-s", "9", "--no-match-after-s", "9", "--tile-count",
                                       kTileCount},
                                      dir + "/doomed-server.log");
    ASSERT_TRUE(doomed.running());
    const auto doomedPort =
        doomed.WaitFor(std::regex(R"(Lobby on 127\.0\.0\.1:(\d+))"), std::chrono::seconds(30));
    ASSERT_TRUE(doomedPort) << doomed.Output();

    ServerOptions options;
    options.bind = "127.0.0.1";
    options.lobbyPort = 0;
    options.matchPort = 0;
    options.matchSize = 2;
    options.matchWaitS = 9.0;
    options.noMatchAfterS = 9.0;
    options.tileCount = std::stoi(kTileCount);
    EmbeddedServer survivor(options);
    std::thread serving([&survivor] { survivor.Run(); });

    // A client that hangs is caught by its frame limit (about two minutes at the paced 60 frames a
    // second), not by the test's own timeout.
    const std::vector<std::string> guard{"--frames", "7200"};
    struct Client {
        std::string dir;
        uint16_t port;
        ClientRun run;
    };
    std::vector<Client> clients;
    for (int i = 0; i < 2; ++i)
        clients.push_back({server_test::PreparedDataDir("Lost" + std::to_string(i)),
                           static_cast<uint16_t>(std::stoi(*doomedPort)), {}});
    for (int i = 0; i < 2; ++i)
        clients.push_back({server_test::PreparedDataDir("Kept" + std::to_string(i)), survivor.lobbyPort(), {}});
    std::vector<std::thread> players;
    for (Client& client : clients)
        players.emplace_back([&client, &guard] { client.run = server_test::PlayOnline(client.dir, client.port, guard); });

    // Well into the race, long before its end: the track takes its runners far longer than this.
    const auto started = doomed.WaitFor(std::regex("the race starts"), std::chrono::seconds(60));
    if (started) std::this_thread::sleep_for(std::chrono::seconds(3));
    doomed.Kill();
    for (auto& player : players) player.join();
    for (int i = 0; i < 600 && survivor.metrics().matchesFinished.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    survivor.Stop();
    serving.join();
    ASSERT_TRUE(started) << doomed.Output();
    EXPECT_EQ(Find(doomed.Output(), "finished after"), std::string::npos) << "nobody may finish before the kill";

    for (size_t i = 0; i < 2; ++i) {
        const ClientRun& run = clients[i].run;
        SCOPED_TRACE(clients[i].dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.races.empty()) << run.races.front().dump();
        const size_t lost = Find(run.log, "No connection to the game server: ");
        ASSERT_NE(lost, std::string::npos) << run.log;
        const size_t lineEnd = Find(run.log, "\n", lost);
        EXPECT_NE(run.log.substr(lost, lineEnd - lost).find("; back to the menu"), std::string::npos) << run.log;
        const size_t menu = Find(run.log, "Scene 'Menue' loaded", lost);
        ASSERT_NE(menu, std::string::npos) << run.log;
        EXPECT_NE(Find(run.log, "races played, quitting", menu), std::string::npos) << run.log;
    }
    std::set<int> places;
    for (size_t i = 2; i < 4; ++i) {
        const ClientRun& run = clients[i].run;
        SCOPED_TRACE(clients[i].dir);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.races.size(), 1u) << run.log;
        EXPECT_EQ(run.races[0]["runners"], 2) << run.races[0].dump();
        places.insert(run.races[0]["place"].get<int>());
        EXPECT_EQ(Find(run.log, "No connection to the game server"), std::string::npos) << run.log;
    }
    EXPECT_EQ(places, (std::set<int>{1, 2}));
    EXPECT_EQ(survivor.metrics().matchesFinished.load(), 1u);
}

}  // namespace
