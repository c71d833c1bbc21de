// Lobbies of different processes sharing one Redis, driven frame by frame: a player logs in at
// one lobby, connects at another and races with a player of a third; and a Redis that goes away
// leaves no player waiting.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Lobby.h"
#include "MatchKey.h"
#include "RedisMatchFeed.h"
#include "RedisMatchQueue.h"
#include "RedisMatchServerDirectory.h"
#include "RedisTestServer.h"
#include "RedisTokenStore.h"
#include "ServerLog.h"
#include "ServerTestSupport.h"
#include "engine/core/Log.h"

namespace server_test {
namespace {

// One lobby process: its own Redis connection and its own players' inboxes.
struct SharedLobby {
    // The id also names this lobby in the shared queue, so lobbies on one Redis need different ids
    // for each to receive its own players' frames.
    SharedLobby(const RedisAddress& redis, const std::string& id, RandomSource& random, ServerMetrics& metrics,
                RejectLog& rejects, MatchmakingRules rules)
        : connection(redis, "lobby " + id, {250, 0}) {
        LobbyConfig config;
        config.matchmaking = rules;
        // Tokens, queue and directory all use the one connection, so a Redis that goes away is
        // lost to all three together.
        LobbyBackends backends{std::make_unique<RedisTokenStore>(connection, random, config.tokenLifetime),
                               std::make_unique<RedisMatchQueue>(connection, rules, id, 0),
                               std::make_unique<RedisMatchServerDirectory>(connection)};
        lobby = std::make_unique<Lobby>(config, random, std::move(backends), metrics, rejects);
    }

    // Gives the token, or nothing when the login is refused; the HTTP status is kept in
    // lastLoginStatus either way.
    std::optional<std::string> Login(const std::string& nickname) {
        const LoginReply reply = lobby->Login(nlohmann::json{{"nickname", nickname}}.dump(), "10.0.0.1", 0);
        lastLoginStatus = reply.status;
        if (reply.status != 200) return std::nullopt;
        return nlohmann::json::parse(reply.body).at("token").get<std::string>();
    }
    // A connection opened with `token`, which asks for a match at `now`.
    std::optional<ConnectionId> Search(const std::string& token, Millis now) {
        const auto holder = lobby->Authorize("Bearer " + token, "10.0.0.1", now);
        if (!holder) return std::nullopt;
        // The callback keeps an index, not a reference, because the vector may move its inboxes
        // when it grows. The index is the current size, which is the place of the inbox added just
        // below.
        const ConnectionId id = lobby->Connect(*holder, "10.0.0.1", [this, slot = inboxes.size()](std::string text) {
            inboxes[slot].frames.push_back(ServerMessage::FromJson(text));
        });
        slots[id] = inboxes.size();
        inboxes.emplace_back();
        // Sent only after the inbox exists, since an answer may be delivered from within this
        // call.
        lobby->OnFrame(id, FindMatchFrame(), now);
        return id;
    }
    // The reference holds until the next Search, which may move the inboxes. An id that Search did
    // not return throws.
    Inbox& InboxOf(ConnectionId id) { return inboxes[slots.at(id)]; }

    // Declared before the lobby, whose backends use it, so it is destroyed after them.
    RedisConnection connection;
    std::unique_ptr<Lobby> lobby;
    std::vector<Inbox> inboxes;
    std::map<ConnectionId, size_t> slots;
    int lastLoginStatus = 0;
};

class RedisLobbyTest : public ::testing::Test {
protected:
    RedisLobbyTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
    }

    // Shared by all lobbies of a test, so the counters are totals: one match started means one
    // across both lobbies.
    ServerMetrics metrics;
    RejectLog rejects{metrics};
    std::unique_ptr<RandomSource> random = MakeSeededRandom(11);
    engine::LogCapture log;
};

TEST_F(RedisLobbyTest, PlayersAtTwoLobbiesRaceOnTheRegisteredMatchServer) {
    RR_START_REDIS(redis);
    const MatchmakingRules rules{2, 4000, 8000};
    SharedLobby north(redis.address(), "north", *random, metrics, rejects, rules);
    SharedLobby south(redis.address(), "south", *random, metrics, rejects, rules);

    std::mutex mutex;
    std::condition_variable placed;
    std::vector<MatchSetup> setups;
    MatchFeedConfig config;
    config.id = "racer";
    // A made-up host that is never contacted. It only has to come back unchanged in the join
    // messages, where the port is text.
    config.address = {"race.example", 8975};
    config.pollMs = 100;
    // The setups arrive outside the test's own flow of control, so the list is guarded by the
    // mutex and the condition variable announces each one.
    RedisMatchFeed feed(redis.address(), config, [] { return int64_t{0}; }, [&](MatchSetup setup) {
        std::lock_guard lock(mutex);
        setups.push_back(std::move(setup));
        placed.notify_all();
    });
    feed.Start();
    for (int i = 0; i < 1000 && !feed.registered(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(feed.registered());

    // Ada logs in at the south lobby and connects at the north one.
    const auto adaToken = south.Login("Ada");
    const auto boToken = south.Login("Bo");
    ASSERT_TRUE(adaToken && boToken);
    const auto ada = north.Search(*adaToken, 0);
    const auto bo = south.Search(*boToken, 100);
    ASSERT_TRUE(ada && bo);
    // Counts the lobby's own players only: Bo is in the shared queue too but belongs to the south
    // lobby.
    EXPECT_EQ(north.lobby->searching(), 1u);

    // South forms the match and leaves Ada's join message in Redis; north delivers it in its own
    // round. The other way round, north would form the match and Bo would still be waiting for
    // his.
    south.lobby->Advance(100);
    north.lobby->Advance(150);
    const auto adaJoins = north.InboxOf(*ada).All<JoinMatchMessage>();
    const auto boJoins = south.InboxOf(*bo).All<JoinMatchMessage>();
    ASSERT_EQ(adaJoins.size(), 1u) << ::testing::PrintToString(north.InboxOf(*ada).Types());
    ASSERT_EQ(boJoins.size(), 1u);
    EXPECT_EQ(north.lobby->searching(), 0u);
    const JoinMatchMessage& a = adaJoins[0];
    const JoinMatchMessage& b = boJoins[0];
    for (const JoinMatchMessage* join : {&a, &b}) {
        EXPECT_EQ(join->host, "race.example");
        EXPECT_EQ(join->port, "8975");
        ASSERT_EQ(join->players.size(), 2u);
        EXPECT_EQ(join->players[0].nickname, "Ada");
        EXPECT_EQ(join->players[1].nickname, "Bo");
    }
    // Both messages list the players in the same order, longest wait first, and differ in the
    // index that says which of them is the receiver.
    EXPECT_EQ(a.myIndex, 0);
    EXPECT_EQ(b.myIndex, 1);
    EXPECT_EQ(a.secret, b.secret);
    EXPECT_EQ(a.levelProperties, b.levelProperties);

    // Held to the end of the test, so the setups below are read under the lock. It is declared
    // after the feed and therefore released before the feed is destroyed.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(placed.wait_for(lock, std::chrono::seconds(20), [&] { return !setups.empty(); }));
    ASSERT_EQ(setups.size(), 1u);
    const MatchSetup& setup = setups[0];
    // The setup carries the raw bytes of the secret, the join message their Base64 form.
    EXPECT_EQ(EncodeBase64(setup.secret), a.secret);
    EXPECT_EQ(setup.level, *a.levelProperties);
    ASSERT_EQ(setup.runners.size(), 2u);
    EXPECT_EQ(setup.runners[0].id, a.id);
    EXPECT_EQ(setup.runners[1].id, b.id);
    EXPECT_EQ(metrics.matchesStarted.load(), 1u);
}

TEST_F(RedisLobbyTest, WithoutAMatchServerOrWithoutRedisPlayersAreToldThereIsNoMatch) {
    RR_START_REDIS(redis);
    const MatchmakingRules rules{2, 4000, 8000};
    SharedLobby lobby(redis.address(), "only", *random, metrics, rejects, rules);

    // Two players but no match server registered: both hear at once that there is no match.
    const auto first = lobby.Search(*lobby.Login("Ada"), 0);
    const auto second = lobby.Search(*lobby.Login("Bo"), 0);
    ASSERT_TRUE(first && second);
    // The pair is complete at 0, so the match forms and then finds no server to run on. Neither
    // player goes back to waiting.
    lobby.lobby->Advance(0);
    for (const ConnectionId id : {*first, *second})
        EXPECT_EQ(lobby.InboxOf(id).Types(), std::vector<std::string>{"NoMatchFoundMessage"});
    EXPECT_EQ(metrics.matchesStarted.load(), 0u);

    // One waits when Redis goes away: told no match once it has waited as long as a lone player.
    const auto waiting = lobby.Search(*lobby.Login("Cy"), 1000);
    ASSERT_TRUE(waiting);
    // Taken while Redis still answers, so the failed Authorize below is due to the lost connection
    // and not to a bad token.
    const std::string token = *lobby.Login("Dee");
    redis.Kill();
    lobby.lobby->Advance(8999);
    EXPECT_TRUE(lobby.InboxOf(*waiting).frames.empty());
    // Cy asked at 1000 and the limit is 8000, hence 9000. The lobby knows this from its own list
    // of waiting players, as the queue in Redis is out of reach.
    lobby.lobby->Advance(9000);
    EXPECT_EQ(lobby.InboxOf(*waiting).Types(), std::vector<std::string>{"NoMatchFoundMessage"});

    // Nothing new can start: logins are refused, tokens are not found, and the lobby says so.
    EXPECT_FALSE(lobby.Login("Eve").has_value());
    EXPECT_EQ(lobby.lastLoginStatus, 503);
    EXPECT_FALSE(lobby.lobby->Authorize("Bearer " + token, "10.0.0.1", 9000).has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Redis at redis://127.0.0.1:"));
    // Ada, Bo and Cy. Dee and Eve never asked for a match, so they do not count.
    EXPECT_EQ(metrics.noMatchFound.load(), 3u);
}

TEST_F(RedisLobbyTest, APlayerAskingWhileRedisIsAwayHearsAtTheNextRound) {
    RR_START_REDIS(redis);
    SharedLobby lobby(redis.address(), "only", *random, metrics, rejects, {2, 4000, 8000});
    const auto holder = lobby.lobby->Authorize("Bearer " + *lobby.Login("Ada"), "10.0.0.1", 0);
    ASSERT_TRUE(holder);
    // Done by hand instead of with Search, because Redis has to go away between connecting and
    // asking. The callback uses inbox 0, which is added right after.
    const ConnectionId ada = lobby.lobby->Connect(*holder, "10.0.0.1", [&](std::string text) {
        lobby.inboxes[0].frames.push_back(ServerMessage::FromJson(text));
    });
    lobby.inboxes.emplace_back();
    redis.Kill();
    lobby.lobby->OnFrame(ada, FindMatchFrame(), 0);
    // Only 100 ms after the request: a player who could not be queued is not kept waiting for the
    // 8000 of the rules.
    lobby.lobby->Advance(100);
    EXPECT_EQ(lobby.inboxes[0].Types(), std::vector<std::string>{"NoMatchFoundMessage"});
    EXPECT_EQ(lobby.lobby->searching(), 0u);
}

}  // namespace
}  // namespace server_test
