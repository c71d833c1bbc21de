// The roles a rampion-server process takes on a shared Redis: the options that choose them, and
// a process that is lobby and match server at once, which registers its match server while it
// runs and takes it out when it stops.
#include <gtest/gtest.h>

#include <thread>

#include "EmbeddedServer.h"
#include "RedisKeys.h"
#include "RedisTestServer.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "engine/core/Log.h"

namespace server_test {
namespace {

using namespace rampion::server;

TEST(RedisRolesTest, RolesNeedRedisAndExcludeEachOther) {
    struct Case {
        std::vector<std::string> arguments;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{
             {{"--redis", "redis://127.0.0.1:6379"}, true},
             {{"--redis", "redis://127.0.0.1:6379", "--no-lobby"}, true},
             {{"--redis", "redis://127.0.0.1:6379", "--no-match-server"}, true},
             {{"--redis", "redis://127.0.0.1:6379", "--no-lobby", "--no-match-server"}, false},
             {{"--no-lobby"}, false},
             {{"--no-match-server"}, false},
             {{"--redis", "127.0.0.1:6379"}, false},
             {{"--redis", "redis://127.0.0.1:0"}, false},
         }) {
        // An accepted case leaves parsed.exit false. The refused rows switch off both roles,
        // switch one off without Redis, drop the URL scheme or give port 0.
        const auto parsed = ParseServerOptions(c.arguments);
        EXPECT_EQ(!parsed.exit, c.accepted) << ::testing::PrintToString(c.arguments) << parsed.output;
        if (parsed.exit) {
            // A refusal must also end with a failing status, as exit alone does not tell an error
            // from a normal end.
            EXPECT_NE(parsed.exitCode, 0);
        }
    }
    // The URL is kept whole, with its /2, and only the role flag that was given is set.
    const auto roles = ParseServerOptions({"--redis", "redis://cache:7000/2", "--no-lobby"});
    EXPECT_EQ(roles.options.redis, "redis://cache:7000/2");
    EXPECT_TRUE(roles.options.noLobby);
    EXPECT_FALSE(roles.options.noMatchServer);
}

TEST(RedisRolesTest, ALobbyAndMatchServerRegistersWhileItRunsAndLeavesWhenItStops) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    RR_START_REDIS(redis);
    ServerOptions options;
    options.bind = "127.0.0.1";
    // Port 0 lets the system pick a free port, so the test reads the real one back through
    // matchPort().
    options.lobbyPort = 0;
    options.matchPort = 0;
    options.redis = redis.url();
    EmbeddedServer server(options, MakeSeededRandom(5));
    ASSERT_NE(server.matchPort(), 0);
    std::thread serving([&server] { server.Run(); });

    RedisConnection look(redis.address(), "test", {250, 0});
    std::vector<RedisReply> ids;
    // The server runs on another thread, so the set is polled: up to 1000 tries with 5 ms between
    // them, about five seconds in all.
    for (int i = 0; i < 1000 && ids.empty(); ++i) {
        ids = look.Command({"SMEMBERS", redis_keys::kMatchServers}).elements;
        if (ids.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ids.size(), 1u);
    // The set holds only ids; host and port are JSON text under a key built from the id.
    const std::string entry = look.Command({"GET", redis_keys::MatchServer(ids[0].text)}).text;
    EXPECT_NE(entry.find("\"port\":" + std::to_string(server.matchPort())), std::string::npos) << entry;
    EXPECT_NE(entry.find("\"host\":\"127.0.0.1\""), std::string::npos) << entry;

    // Joining waits until Run has returned, so Redis is asked only after the server's shutdown
    // work there. The id read earlier still names the entry to look for.
    server.Stop();
    serving.join();
    EXPECT_EQ(look.Command({"SCARD", redis_keys::kMatchServers}).integer, 0);
    EXPECT_TRUE(look.Command({"GET", redis_keys::MatchServer(ids[0].text)}).nil());
}

}  // namespace
}  // namespace server_test
