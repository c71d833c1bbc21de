// The Redis implementations of the login tokens, the matchmaking queue and the match server
// directory, against a real redis-server: what one lobby stores another finds, a match forms in
// exactly one lobby, and matches go to the least loaded match server.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "MatchSetupJson.h"
#include "RedisKeys.h"
#include "RedisMatchFeed.h"
#include "RedisMatchQueue.h"
#include "RedisMatchServerDirectory.h"
#include "RedisTestServer.h"
#include "RedisTokenStore.h"
#include "ServerLog.h"
#include "engine/core/Log.h"

namespace server_test {
namespace {

using namespace rampion::server;

class RedisBackendsTest : public ::testing::Test {
protected:
    RedisBackendsTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
    }
    // The fixed seed makes the issued tokens the same in every run.
    std::unique_ptr<RandomSource> random = MakeSeededRandom(3);
};

// Leaves `lobby` unset, as a caller of Enqueue does. In results it is empty for a player of the
// lobby that asked, and names the other lobby otherwise.
Searcher Player(ConnectionId connection, Millis since, std::string nickname) {
    Searcher searcher;
    searcher.connection = connection;
    searcher.since = since;
    searcher.player.type = "PINN";
    searcher.player.outfit = "Outfit 2";
    searcher.player.nickname = std::move(nickname);
    return searcher;
}

// Keeps the order of the players, so comparisons against it also check who comes first in a match.
std::vector<std::string> Nicknames(const std::vector<Searcher>& players) {
    std::vector<std::string> names;
    for (const Searcher& s : players) names.push_back(s.player.nickname);
    return names;
}

TEST(RedisUrlTest, HostPortAndDatabaseOrAClearError) {
    struct Case {
        std::string url;
        bool valid;
        std::string host;
        uint16_t port;
        int db;
    };
    // The valid rows cover the defaults (port 6379, database 0) and the brackets being taken off
    // an IPv6 host. The refused ones have another scheme, no host, a colon without a port, a port
    // above 65535, a database that is no number, and credentials.
    for (const Case& c : std::vector<Case>{{"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, 0},
                                           {"redis://cache.internal", true, "cache.internal", 6379, 0},
                                           {"redis://cache:7000/3", true, "cache", 7000, 3},
                                           {"redis://[::1]:7000/", true, "::1", 7000, 0},
                                           {"http://cache:6379", false, "", 0, 0},
                                           {"redis://", false, "", 0, 0},
                                           {"redis://cache:", false, "", 0, 0},
                                           {"redis://cache:99999", false, "", 0, 0},
                                           {"redis://cache:6379/x", false, "", 0, 0},
                                           {"redis://user:pw@cache:6379", false, "", 0, 0}}) {
        std::string error;
        const auto parsed = ParseRedisUrl(c.url, &error);
        // An assertion rather than an expectation, because the lines below dereference the result.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.url;
        if (!c.valid) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(parsed->host, c.host) << c.url;
        EXPECT_EQ(parsed->port, c.port) << c.url;
        EXPECT_EQ(parsed->db, c.db) << c.url;
    }
}

TEST(MatchSetupJsonTest, ASetupCrossesOverWholeAndBrokenTextIsRefused) {
    MatchSetup setup;
    // Zero and bytes above 127 are included on purpose: they would show a secret cut short at a
    // zero or changed by sign extension on its way through text.
    setup.secret = {1, 2, 3, 250, 251, 252, 0, 9, 77};
    setup.level.type = "Zone";
    setup.level.seed1 = 123456;
    // The largest 32-bit signed value, so a seed that loses precision or range shows up.
    setup.level.seed2 = 2147483647;
    setup.level.tileCount = 12;
    setup.updateIntervalMs = 40;
    for (int i = 0; i < 3; ++i) {
        MatchRunner runner;
        runner.id = "id" + std::to_string(i);
        runner.player = {"PINN", "Outfit 3", "Näme " + std::to_string(i), i};
        setup.runners.push_back(runner);
    }
    const MatchSetup back = MatchSetupFromJson(MatchSetupToJson(setup));
    EXPECT_EQ(back.secret, setup.secret);
    EXPECT_EQ(back.level, setup.level);
    EXPECT_EQ(back.updateIntervalMs, 40);
    ASSERT_EQ(back.runners.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.runners[i].id, setup.runners[i].id);
        EXPECT_EQ(back.runners[i].player, setup.runners[i].player);
    }
    std::string text = MatchSetupToJson(setup);
    // The broken texts are an object without fields, no JSON at all, JSON cut in half, and
    // well-formed JSON with an empty match. Each has to surface as std::runtime_error, so a caller
    // needs just one handler.
    for (const std::string& broken :
         {std::string("{}"), std::string("not json"), text.substr(0, text.size() / 2),
          std::string(R"({"secret":"0102","ids":["a"],"match":{}})")})
        EXPECT_THROW(MatchSetupFromJson(broken), std::runtime_error) << broken;
}

TEST_F(RedisBackendsTest, ATokenIssuedAtOneLobbyOpensAnotherUntilItExpires) {
    RR_START_REDIS(redis);
    RedisConnection a(redis.address(), "lobby a");
    RedisConnection b(redis.address(), "lobby b");
    RedisTokenStore issuing(a, *random, 60000);
    RedisTokenStore checking(b, *random, 60000);
    const auto token = issuing.Issue("Ada", 1000);
    ASSERT_TRUE(token.has_value());
    // Two characters per random byte.
    EXPECT_EQ(token->size(), 2 * TokenStore::kTokenBytes);
    const auto holder = checking.Find(*token, 5000);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->nickname, "Ada");
    // Both bounds are counted from the 5000 given to Find. The life left is above zero and cannot
    // exceed the 60000 ms both stores were built with, so the expiry lies above 5000 and at most
    // at 65000.
    EXPECT_GT(holder->expiresAt, 5000);
    EXPECT_LE(holder->expiresAt, 5000 + 60000);

    // In turn: empty, well formed but never issued, one character short, one too long, text shaped
    // like a key name, and characters that are not hex digits.
    for (const std::string& wrong : {std::string(), std::string(64, 'f'), token->substr(1), *token + "0",
                                     std::string("rampion:queue"), std::string(64, 'Z')})
        EXPECT_FALSE(checking.Find(wrong, 5000).has_value()) << wrong;
    // Redis forgets the token at the end of its life.
    b.Command({"DEL", redis_keys::Token(*token)});
    EXPECT_FALSE(checking.Find(*token, 5000).has_value());
}

class RedisQueueTest : public RedisBackendsTest {
protected:
    // Two queues with separate connections stand for two lobby processes; Redis is all they share.
    // Calling it again replaces both but leaves the data in Redis, so a test wanting an empty
    // queue must flush it.
    void Open(const RedisTestServer& redis, MatchmakingRules rules) {
        connA = std::make_unique<RedisConnection>(redis.address(), "lobby a");
        connB = std::make_unique<RedisConnection>(redis.address(), "lobby b");
        // Both lobbies on the test's own clock.
        a = std::make_unique<RedisMatchQueue>(*connA, rules, "lobbyA", 0);
        b = std::make_unique<RedisMatchQueue>(*connB, rules, "lobbyB", 0);
    }
    // Declared before the queues so that they are destroyed after them: no queue outlives the
    // connection it was given.
    std::unique_ptr<RedisConnection> connA, connB;
    std::unique_ptr<RedisMatchQueue> a, b;
};

TEST_F(RedisQueueTest, PlayersOfTwoLobbiesFormOneMatchInOneLobbyAndTheOtherGetsItsFrames) {
    RR_START_REDIS(redis);
    // The rules are the size of a full match, the wait in ms after which a smaller group may
    // start, and the wait in ms after which a lone player is told there is no match.
    Open(redis, {2, 4000, 8000});
    ASSERT_TRUE(a->Enqueue(Player(1, 0, "Ada")));
    EXPECT_FALSE(a->Enqueue(Player(1, 50, "Ada")));  // the earlier request stands
    // Connection 1 again, but at the other lobby: a connection number identifies a player only
    // together with its lobby.
    ASSERT_TRUE(b->Enqueue(Player(1, 100, "Bo")));

    const MatchmakingOutcome formed = b->Advance(100);
    ASSERT_EQ(formed.matches.size(), 1u);
    const auto& match = formed.matches[0];
    EXPECT_EQ(Nicknames(match), (std::vector<std::string>{"Ada", "Bo"}));
    EXPECT_EQ(match[0].lobby, "lobbyA");
    EXPECT_EQ(match[0].connection, 1u);
    EXPECT_EQ(match[1].lobby, "");  // B's own player
    EXPECT_EQ(b->waiting(), 0u);
    // Formed once: the other lobby finds nothing left to form.
    EXPECT_TRUE(a->Advance(100).matches.empty());

    // The empty or filled `lobby` of a matched player decides the route: lobby B reaches this one
    // by leaving the frame in lobby A's mail.
    b->Forward(match[0], "frame for Ada");
    const auto mail = a->TakeMail();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].connection, 1u);
    EXPECT_EQ(mail[0].frame, "frame for Ada");
    // Lobby A no longer counts its player as waiting, although the match was formed at lobby B.
    EXPECT_EQ(a->waiting(), 0u);
    EXPECT_TRUE(a->TakeMail().empty());
}

TEST_F(RedisQueueTest, WaitsAndLonePlayersFollowTheSameRulesAsInOneProcess) {
    RR_START_REDIS(redis);
    Open(redis, {4, 4000, 8000});
    a->Enqueue(Player(1, 0, "Ada"));
    b->Enqueue(Player(1, 1000, "Bo"));
    a->Enqueue(Player(2, 2000, "Cy"));
    b->Enqueue(Player(2, 2500, "Dee"));
    // Connection 2 also exists at lobby A, for Cy. Only lobby B's entry may go, which the three
    // names below confirm.
    ASSERT_TRUE(b->Remove(2));  // Dee left before anything formed
    // One millisecond before the longest waiting player reaches 4000. At 4000 the three remaining
    // players start without a fourth.
    EXPECT_TRUE(a->Advance(3999).matches.empty());
    const auto waited = b->Advance(4000);
    ASSERT_EQ(waited.matches.size(), 1u);
    EXPECT_EQ(Nicknames(waited.matches[0]), (std::vector<std::string>{"Ada", "Bo", "Cy"}));

    a->Enqueue(Player(3, 10000, "Eve"));
    // Eve joined at 10000, so her 8000 ms end at 18000. The other lobby does the advancing here,
    // and has to name Eve's lobby for the answer to reach her.
    EXPECT_TRUE(b->Advance(17999).noMatchFound.empty());
    const auto alone = b->Advance(18000);
    ASSERT_EQ(alone.noMatchFound.size(), 1u);
    EXPECT_EQ(alone.noMatchFound[0].player.nickname, "Eve");
    EXPECT_EQ(alone.noMatchFound[0].lobby, "lobbyA");
    EXPECT_TRUE(alone.matches.empty());
}

TEST_F(RedisQueueTest, PlayersOfALobbyThatStoppedAreNotMatched) {
    RR_START_REDIS(redis);
    Open(redis, {2, 4000, 8000});
    a->Enqueue(Player(1, 0, "Ada"));
    // Lobby A's heartbeat runs out, as when its process dies.
    connB->Command({"DEL", redis_keys::Lobby("lobbyA")});
    b->Enqueue(Player(1, 10, "Bo"));
    EXPECT_TRUE(b->Advance(10).matches.empty());
    // One entry is left, Bo's: the entry of the stopped lobby was removed from the queue, not just
    // passed over.
    EXPECT_EQ(connB->Command({"LLEN", redis_keys::kQueue}).integer, 1);
    b->Enqueue(Player(2, 20, "Cy"));
    const auto formed = b->Advance(20);
    ASSERT_EQ(formed.matches.size(), 1u);
    EXPECT_EQ(Nicknames(formed.matches[0]), (std::vector<std::string>{"Bo", "Cy"}));
}

TEST_F(RedisQueueTest, APlayerOfALobbyThatMissedItsBeatsIsNotMatchedWithTheNextPlayer) {
    RR_START_REDIS(redis);
    // Ada waits at lobby A, which is then killed: her entry stays behind and A never beats again.
    // Its presence in Redis, renewed for 2 s at each beat, tells how long ago the last beat was.
    struct Case {
        const char* lastBeat;
        std::optional<int> presenceLeftMs;  // none: the presence ran out
        bool matched;
        long long entriesLeft;
    };
    // The presence left is 2000 ms minus the age of the last beat, so 0.8 s ago leaves 1200. The
    // cutoff lies between 1200 and 800 ms left. Entries left over are none after a match, both
    // players while Ada is only held back, and just Bo's once her lobby's presence is gone.
    const Case cases[] = {
        {"just now", 2000, true, 0},
        {"0.8 s ago", 1200, true, 0},
        {"1.2 s ago", 800, false, 2},  // Ada keeps her place in case A only stalled
        {"over 2 s ago", std::nullopt, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastBeat);
        Open(redis, {2, 4000, 8000});
        // Clears what the previous round left in the queue. It follows Open because the first
        // round has no connection before that.
        connB->Command({"FLUSHALL"});
        a->Enqueue(Player(1, 0, "Ada"));
        // Lobby A is taken down before its presence is set below, so nothing it does can renew or
        // remove the value the case asks for.
        a.reset();
        connA.reset();
        const std::string presence = redis_keys::Lobby("lobbyA");
        if (c.presenceLeftMs)
            connB->Command({"PEXPIRE", presence, std::to_string(*c.presenceLeftMs)});
        else
            connB->Command({"DEL", presence});

        b->Enqueue(Player(1, 1200, "Bo"));
        const auto formed = b->Advance(1200);
        // Ada has waited 1200 ms, far less than 8000, so being held back must not be reported as
        // finding no match.
        EXPECT_TRUE(formed.noMatchFound.empty());
        if (c.matched) {
            ASSERT_EQ(formed.matches.size(), 1u);
            EXPECT_EQ(Nicknames(formed.matches[0]), (std::vector<std::string>{"Ada", "Bo"}));
        } else {
            EXPECT_TRUE(formed.matches.empty());
            // Counts lobby B's own players only, so it is 1 even where the shared queue still
            // holds two entries.
            EXPECT_EQ(b->waiting(), 1u);
        }
        EXPECT_EQ(connB->Command({"LLEN", redis_keys::kQueue}).integer, c.entriesLeft);
    }

    // The next live player is Bo's match, not Ada; and a lobby that only stalled, beating again,
    // has its player matched once more.
    Open(redis, {2, 4000, 8000});
    connB->Command({"FLUSHALL"});
    a->Enqueue(Player(1, 0, "Ada"));
    // Here lobby A's queue object lives on but is never advanced, which plays the part of a
    // stalled process whose player is still in the queue.
    connB->Command({"PEXPIRE", redis_keys::Lobby("lobbyA"), "800"});
    b->Enqueue(Player(1, 1200, "Bo"));
    b->Enqueue(Player(2, 1300, "Cy"));
    const auto live = b->Advance(1300);
    ASSERT_EQ(live.matches.size(), 1u);
    EXPECT_EQ(Nicknames(live.matches[0]), (std::vector<std::string>{"Bo", "Cy"}));
    b->Enqueue(Player(3, 1400, "Dee"));
    // PEXPIRE changes only a key that still exists, so this has to run before the 800 ms set above
    // have passed in real time.
    connB->Command({"PEXPIRE", redis_keys::Lobby("lobbyA"), "2000"});  // as A's next beat does
    const auto back = b->Advance(1400);
    ASSERT_EQ(back.matches.size(), 1u);
    // Ada comes first: being passed over did not cost her the place her waiting time gives her.
    EXPECT_EQ(Nicknames(back.matches[0]), (std::vector<std::string>{"Ada", "Dee"}));
}

TEST_F(RedisQueueTest, ALobbysPresenceOutlivesItsLastBeatByHalfAMatchWaitAtMost) {
    RR_START_REDIS(redis);
    Open(redis, {2, 4000, 8000});
    a->Enqueue(Player(1, 0, "Ada"));
    // Were lobby A killed now, its player could be matched only while this lasts: half the wait
    // before a newcomer's match of two forms.
    const int64_t left = connB->Command({"PTTL", redis_keys::Lobby("lobbyA")}).integer;
    // PTTL answers with a negative number for a missing key or one without expiry, so a positive
    // value proves that the presence exists and will run out. The upper bound is half of the 4000
    // ms wait.
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 2000);
}

TEST_F(RedisQueueTest, APlayerTheSharedQueueLostIsToldThereIsNoMatch) {
    RR_START_REDIS(redis);
    Open(redis, {2, 4000, 8000});
    a->Enqueue(Player(1, 0, "Ada"));
    // Gone from Redis without this lobby knowing (say, dropped while the lobby stalled).
    connB->Command({"DEL", redis_keys::kQueue});
    // The 8000 ms of the rules plus a grace of 2000 put the answer at 10000, so at 9999 nothing
    // may be said yet.
    EXPECT_TRUE(a->Advance(9999).noMatchFound.empty());  // the rules' time and a grace first
    const auto lost = a->Advance(10000);
    ASSERT_EQ(lost.noMatchFound.size(), 1u);
    EXPECT_EQ(lost.noMatchFound[0].player.nickname, "Ada");
    // Empty because the lobby reports its own player, from its own record, as the queue in Redis
    // no longer holds the entry.
    EXPECT_EQ(lost.noMatchFound[0].lobby, "");
    EXPECT_EQ(a->waiting(), 0u);
}

TEST_F(RedisQueueTest, LobbiesFormingAtTheSameTimeMatchEveryPlayerExactlyOnce) {
    RR_START_REDIS(redis);
    Open(redis, {2, 4000, 8000});
    constexpr ConnectionId kPlayers = 40;
    // Each thread writes to its own vector, and both are read only after the joins, so no lock is
    // needed.
    std::vector<std::vector<Searcher>> formedByA, formedByB;
    const auto run = [&](RedisMatchQueue& queue, std::vector<std::vector<Searcher>>& formed, const char* lobby) {
        for (ConnectionId c = 1; c <= kPlayers; ++c) {
            queue.Enqueue(Player(c, 0, std::string(lobby) + std::to_string(c)));
            // Advancing after each player makes the two lobbies compete for the same entries. Time
            // stays at 0, so no wait ever runs out and only full pairs can form.
            for (auto& match : queue.Advance(0).matches) formed.push_back(std::move(match));
        }
    };
    std::thread ta([&] { run(*a, formedByA, "a"); });
    std::thread tb([&] { run(*b, formedByB, "b"); });
    ta.join();
    tb.join();
    // Whatever is left pairs up now.
    for (auto& match : a->Advance(0).matches) formedByA.push_back(std::move(match));
    // A multiset keeps repeated names. The total of 80 shows that nobody was left out, and the
    // equally large set of distinct names shows that nobody was matched twice.
    std::multiset<std::string> matched;
    for (const auto* formed : {&formedByA, &formedByB})
        for (const auto& match : *formed) {
            EXPECT_EQ(match.size(), 2u);
            for (const Searcher& s : match) matched.insert(s.player.nickname);
        }
    EXPECT_EQ(matched.size(), 2 * kPlayers);
    EXPECT_EQ(std::set<std::string>(matched.begin(), matched.end()).size(), matched.size());
}

// What a feed hands over, waited for without guessing at times.
struct ReceivedSetups {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<MatchSetup> setups;

    void Add(MatchSetup setup) {
        {
            // The lock ends before the notification, so a woken waiter does not at once block on a
            // mutex still held here.
            std::lock_guard lock(mutex);
            setups.push_back(std::move(setup));
        }
        changed.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex);
        // The predicate is checked under the lock before waiting, so setups that arrived earlier
        // count too. Returns false if 20 s pass without enough of them.
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return setups.size() >= count; });
    }
};

// Runner ids are the tag followed by the index, so tag "m0" gives "m00" and "m01", which lets a
// received setup be traced to its placement.
MatchSetup TwoRunnerSetup(const std::string& tag) {
    MatchSetup setup;
    setup.level.type = "Zone";
    for (int i = 0; i < 2; ++i) setup.runners.push_back(MatchRunner{tag + std::to_string(i), {"PINN", "Outfit 1", "N", i}});
    return setup;
}

TEST_F(RedisBackendsTest, MatchesGoToTheLeastLoadedMatchServerWhichGetsTheirSetups) {
    RR_START_REDIS(redis);
    RedisConnection lobby(redis.address(), "lobby");
    RedisMatchServerDirectory directory(lobby);
    EXPECT_FALSE(directory.Place(TwoRunnerSetup("none"), 0).has_value());  // nobody registered yet

    // Declared before the feeds so that they outlive them: the feeds' callbacks keep references to
    // these.
    ReceivedSetups busyGot, idleGot;
    const auto feed = [&](std::string id, uint16_t port, int64_t load, ReceivedSetups& got) {
        MatchFeedConfig config;
        config.id = std::move(id);
        config.address = {"10.0.0." + std::to_string(port % 10), port};
        // No heartbeat during the test: the loads stay what the placements make them.
        config.heartbeatInterval = 60 * 60 * 1000;
        config.pollMs = 100;
        // The load callback keeps returning the starting value, captured by copy.
        return std::make_unique<RedisMatchFeed>(redis.address(), config, [load] { return load; },
                                                [&got](MatchSetup setup) { got.Add(std::move(setup)); });
    };
    auto busy = feed("a-busy", 9001, 2, busyGot);
    auto idle = feed("b-idle", 9002, 0, idleGot);
    busy->Start();
    idle->Start();
    // Waits up to about 5 s. Both servers must be listed before the first placement, or the order
    // of ports below would depend on which registered first.
    for (int i = 0; i < 1000 && !(busy->registered() && idle->registered()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(busy->registered() && idle->registered());

    std::vector<uint16_t> ports;
    for (int i = 0; i < 4; ++i) {
        // Each placement adds one to the load of the chosen server. Before the four of them the
        // loads, busy against idle, are 2 and 0, 2 and 1, 2 and 2, then 3 and 2.
        const auto placed = directory.Place(TwoRunnerSetup("m" + std::to_string(i)), 0);
        ASSERT_TRUE(placed.has_value());
        ports.push_back(placed->port);
    }
    // 2 against 0, then 2 against 1, then even: the tie goes to the first id, then the other.
    EXPECT_EQ(ports, (std::vector<uint16_t>{9002, 9002, 9001, 9002}));
    ASSERT_TRUE(idleGot.WaitFor(3));
    ASSERT_TRUE(busyGot.WaitFor(1));
    {
        // The feed is still running and may call Add, so the vector is read under its mutex.
        std::lock_guard lock(idleGot.mutex);
        // The idle server got placements 0, 1 and 3 in that order, so its first setup holds "m01"
        // and its third "m30".
        EXPECT_EQ(idleGot.setups[0].runners[1].id, "m01");
        EXPECT_EQ(idleGot.setups[2].runners[0].id, "m30");
    }

    // A match server that stops takes itself out of the list; one whose entry expired is skipped.
    idle->Stop();
    // Removes only the server's own entry, while its id stays in the set of servers, as when the
    // entry expires after missed heartbeats.
    lobby.Command({"DEL", redis_keys::MatchServer("a-busy")});
    EXPECT_FALSE(directory.Place(TwoRunnerSetup("gone"), 0).has_value());
    // The failed placement also cleared the stale id from the set, and Stop had already taken out
    // the other one.
    EXPECT_EQ(lobby.Command({"SCARD", redis_keys::kMatchServers}).integer, 0);
}

}  // namespace
}  // namespace server_test
