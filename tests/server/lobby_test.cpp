/*
 * Drives a Lobby directly, without sockets, passing in the time in milliseconds instead of waiting
 * for it. A player logs in for a token, exchanges it for a holder through Authorize, connects, and
 * asks for a match with a frame given to OnFrame; matches then form when a test calls Advance.
 * What the lobby sends a player arrives through a callback in that player's inbox, and the matches
 * it forms arrive at a recording host, so tests can compare the two. The metrics, host and inboxes
 * outlive a lobby that is replaced, so what they hold carries over unless a test clears it.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Lobby.h"
#include "MatchKey.h"
#include "ServerLog.h"
#include "ServerTestSupport.h"
#include "engine/core/Log.h"
#include "shared/match/LevelType.h"

namespace server_test {
namespace {

class LobbyTest : public ::testing::Test {
protected:
    LobbyTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        Make();
    }

    // Replaces the lobby, so players connected to the previous one are gone from it. Tests with
    // their own config call this before they add players.
    void Make(LobbyConfig config = {}, Notices notices = {}) {
        lobby = std::make_unique<Lobby>(config, *random, host, metrics, rejects, std::move(notices));
    }

    // The token's life starts at `now`, so a test that uses late times has to log its players in
    // late too.
    std::string TokenFor(const std::string& nickname, Millis now = 0) {
        const LoginReply reply = lobby->Login(nlohmann::json{{"clientIdentifier", "1"}, {"nickname", nickname}}.dump(),
                                              "10.0.0.1", now);
        EXPECT_EQ(reply.status, 200);
        return nlohmann::json::parse(reply.body).at("token").get<std::string>();
    }

    // A logged-in player with an open lobby connection.
    ConnectionId Player(const std::string& nickname = "Ada", Millis now = 0) {
        const auto holder = lobby->Authorize("Bearer " + TokenFor(nickname, now), "10.0.0.1", now);
        EXPECT_TRUE(holder.has_value());
        // The callback keeps the inbox's position rather than its address, because the vector may
        // move its elements as players are added. The inbox is appended only after Connect
        // returns, so this relies on Connect sending nothing itself.
        const ConnectionId id = lobby->Connect(*holder, "10.0.0.1", [this, slot = inboxes.size()](std::string text) {
            inboxes[slot].frames.push_back(ServerMessage::FromJson(text));
        });
        // Taken before the inbox is appended, so the size is still the position the callback
        // captured. If a new lobby hands out an id seen before, the id now leads to the newer
        // inbox.
        connectionSlots[id] = inboxes.size();
        inboxes.emplace_back();
        return id;
    }
    Inbox& InboxOf(ConnectionId id) { return inboxes[connectionSlots.at(id)]; }

    // A player who asks for a match at `now`.
    ConnectionId Searcher(Millis now, const std::string& nickname = "Ada") {
        const ConnectionId id = Player(nickname, now);
        lobby->OnFrame(id, FindMatchFrame(), now);
        return id;
    }

    ServerMetrics metrics;
    RejectLog rejects{metrics};
    std::unique_ptr<RandomSource> random = MakeSeededRandom(7);
    RecordingMatchHost host;
    std::unique_ptr<Lobby> lobby;
    // One for each connection, in the order they were opened; not cleared when the lobby is
    // replaced.
    std::vector<Inbox> inboxes;
    std::map<ConnectionId, size_t> connectionSlots;
    engine::LogCapture log;
};

TEST_F(LobbyTest, ATokenOpensTheLobbyOnlyWhileItIsKnownAndFresh) {
    LobbyConfig config;
    config.tokenLifetime = 1000;
    Make(config);
    const std::string token = TokenFor("Ada", 0);
    EXPECT_GE(token.size(), 32u);  // at least 128 bits, as hex
    // The same nickname at the same time still gets a different token.
    EXPECT_NE(TokenFor("Ada", 0), token);

    struct Case {
        std::string header;
        Millis now;
        bool accepted;
    };
    // The scheme's case and extra spaces around the token do not matter, but the token must match
    // in full: one character less or more is refused. With a lifetime of 1000, a token issued at 0
    // is good at 999 and expired at 1000.
    const Case cases[] = {
        {"Bearer " + token, 0, true},
        {"bearer  " + token + " ", 999, true},
        {"Bearer " + token, 1000, false},  // expired
        {"Bearer " + token.substr(1), 0, false},
        {"Bearer " + token + "0", 0, false},
        {"Basic " + token, 0, false},
        {token, 0, false},
        {"Bearer ", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lobby->Authorize(c.header, "10.0.0.2", c.now).has_value(), c.accepted) << c.header;
    // Two of the nine headers are accepted; the other seven count, including the ones with no
    // token at all.
    EXPECT_EQ(metrics.Rejects(RejectReason::BadToken), 7u);
    // Once per source and reason, and never with the token in it.
    EXPECT_EQ(log.CountContaining("bad_token"), 1u);
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text.find(token), std::string::npos) << entry.text;
}

TEST_F(LobbyTest, ALoginThatIsNotAnAnonymousRequestGetsNoToken) {
    // Being valid JSON is not enough: the array and the bare string are refused, and so is an
    // object whose nickname is a number.
    for (const char* body : {"", "not json", "[1,2]", R"({"nickname": 5})", "\"text\""}) {
        const LoginReply reply = lobby->Login(body, "10.0.0.3", 0);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_EQ(reply.body.find("token"), std::string::npos);
    }
    EXPECT_EQ(metrics.Rejects(RejectReason::MalformedLogin), 5u);
    // A request without a nickname is fine: the runner is called "Player".
    EXPECT_EQ(lobby->Login("{}", "10.0.0.3", 0).status, 200);
}

TEST_F(LobbyTest, NicknamesAreCleanedBeforeOtherPlayersSeeThem) {
    LobbyConfig config;
    // Two players make a full match, so Advance(0) forms it with no wait.
    config.matchmaking.matchSize = 2;
    Make(config);
    Searcher(0, "  Zoë\x01\x1b[31m\u202e  ");
    Searcher(0, "\t\n");
    lobby->Advance(0);
    ASSERT_EQ(host.setups.size(), 1u);
    const auto& runners = host.setups[0].runners;
    // The outer spaces, the control characters and the text-direction override are gone. Removing
    // the escape character leaves "[31m" behind as ordinary text, and the accented letter is kept.
    EXPECT_EQ(runners[0].player.nickname, "Zoë[31m");
    // Nothing was left of a name made only of whitespace, so the default stands in.
    EXPECT_EQ(runners[1].player.nickname, "Player");
}

TEST_F(LobbyTest, MatchesFormWhenFullOrAfterTheWaitAndALonePlayerHearsThereIsNone) {
    // Arrival times of the players (ms) and when Advance runs; what has happened by the end.
    struct Case {
        const char* name;
        std::vector<Millis> arrivals;
        std::vector<Millis> advances;
        std::vector<size_t> matchSizes;
        size_t noMatch;
    };
    // With the default config four players fill a match, a smaller group starts once its first
    // player has waited 4000 ms, and a lone player is told at 8000 ms. For arrivals at 0 and 3500,
    // Advance(4000) starts both, although the second has waited only 500 ms. When five arrive at
    // 0, four start at once and the fifth is told at 8000, not at 7999.
    const Case cases[] = {
        {"four at once start at once", {0, 0, 0, 0}, {0}, {4}, 0},
        {"three wait", {0, 0, 0}, {3999}, {}, 0},
        {"three start after the wait", {0, 0, 0}, {3999, 4000}, {3}, 0},
        {"the wait counts from the first", {0, 3500}, {4000}, {2}, 0},
        {"a late second one starts at once", {0, 7000}, {7000}, {2}, 0},
        {"five make a full match and one alone", {0, 0, 0, 0, 0}, {0, 7999}, {4}, 0},
        {"alone until the limit", {0}, {4000, 7999}, {}, 0},
        {"alone past the limit", {0, 0, 0, 0, 0}, {0, 8000}, {4}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The host is shared by all cases, so the previous case's matches must be cleared; the
        // inboxes need no clearing, since each new player gets a fresh one.
        host.setups.clear();
        Make();
        std::vector<ConnectionId> players;
        // All players arrive before the first Advance, so a case's first advance must not be
        // earlier than its last arrival.
        for (const Millis at : c.arrivals) players.push_back(Searcher(at));
        for (const Millis at : c.advances) lobby->Advance(at);
        std::vector<size_t> sizes;
        for (const auto& setup : host.setups) sizes.push_back(setup.runners.size());
        EXPECT_EQ(sizes, c.matchSizes);
        // Summed over all players, so a player wrongly told there is no match would show up here
        // as well.
        size_t told = 0;
        for (const ConnectionId id : players) told += InboxOf(id).All<NoMatchFoundMessage>().size();
        EXPECT_EQ(told, c.noMatch);
    }
}

TEST_F(LobbyTest, EveryPlayerOfAMatchGetsItsOwnAssignmentOfOneTrack) {
    LobbyConfig config;
    config.matchmaking.matchSize = 3;
    config.publicHost = "race.example";
    config.matchPort = 9123;
    config.updateIntervalMs = 60;
    Make(config);
    // A braced list is evaluated from left to right, so Ada asks first and Cy last; the indexes
    // checked below depend on that order.
    const std::vector<ConnectionId> players = {Searcher(0, "Ada"), Searcher(10, "Bo"), Searcher(20, "Cy")};
    lobby->Advance(20);
    ASSERT_EQ(host.setups.size(), 1u);
    const MatchSetup& setup = host.setups[0];

    std::set<std::string> ids;
    for (size_t i = 0; i < players.size(); ++i) {
        const auto assignments = InboxOf(players[i]).All<JoinMatchMessage>();
        ASSERT_EQ(assignments.size(), 1u);
        const JoinMatchMessage& a = assignments[0];
        ids.insert(a.id);
        // Ties the two sides together: position i in the host's runners, the id sent to player i
        // and that player's own index must all agree.
        EXPECT_EQ(a.id, setup.runners[i].id);
        EXPECT_EQ(a.myIndex, static_cast<int32_t>(i));
        EXPECT_EQ(a.host, "race.example");
        EXPECT_EQ(a.port, "9123");
        EXPECT_EQ(a.updateInterval, 60);
        // The host gets the secret as raw bytes and the client gets the same bytes as Base64 text.
        EXPECT_EQ(a.secret, EncodeBase64(setup.secret));
        ASSERT_TRUE(a.levelProperties.has_value());
        EXPECT_EQ(*a.levelProperties, setup.level);
        // Each player receives the whole list, its own entry included.
        ASSERT_EQ(a.players.size(), 3u);
        EXPECT_EQ(a.players[2].nickname, "Cy");
        EXPECT_EQ(a.players[2].index, 2);
        EXPECT_EQ(a.players[0].type, "PINN");
        EXPECT_EQ(a.players[0].outfit, "Outfit 2");
    }
    // A set drops duplicates, so three entries mean that no two players share an id.
    EXPECT_EQ(ids.size(), 3u);
    for (const auto& id : ids) EXPECT_GE(id.size(), 32u);
    EXPECT_GE(setup.secret[8], 32);
    EXPECT_LE(setup.secret[8], 128);
    EXPECT_EQ(setup.level.tileCount, 80);
    EXPECT_EQ(setup.level.maxHeightLevel, 50);
    EXPECT_EQ(setup.level.obstacleProbability, 70);
    EXPECT_EQ(setup.level.collectibleProbability, 70);
    // Players leave the search count once they are matched.
    EXPECT_EQ(metrics.searching.load(), 0);
}

TEST_F(LobbyTest, LevelsAndSeedsAreDrawnAfreshForEachMatch) {
    LobbyConfig config;
    config.matchmaking.matchSize = 2;
    Make(config);
    std::set<std::string> levels;
    std::set<int32_t> seeds;
    // Each round adds two players and advances at the same time, so it forms one match and leaves
    // nobody over for the next. The random source has a fixed seed, so whether all five levels
    // turn up in 60 matches does not vary between runs.
    for (int i = 0; i < 60; ++i) {
        Searcher(i);
        Searcher(i);
        lobby->Advance(i);
    }
    for (const auto& setup : host.setups) {
        levels.insert(setup.level.type);
        seeds.insert(setup.level.seed1);
        EXPECT_GE(setup.level.seed1, 0);
        EXPECT_GE(setup.level.seed2, 0);
    }
    EXPECT_EQ(levels, (std::set<std::string>{"WILD_WEST", "NEW_YORK", "PLANET", "CASTLE", "ZONE"}));
    // 60 matches with 60 different first seeds: no seed was used twice.
    EXPECT_EQ(seeds.size(), 60u);
}

TEST_F(LobbyTest, NoticesNewerThanThePlayersOwnComeFirstInSequenceOrder) {
    std::vector<ServerInfoMessage> list(3);
    for (int i = 0; i < 3; ++i) {
        // Gives the sequences 3, 2, 1, the reverse of the order they must be sent in.
        list[i].sequence = 3 - i;  // the file need not be in order
        list[i].message = "notice " + std::to_string(3 - i);
    }
    Make({}, Notices(list));
    struct Case {
        int32_t infoSequence;
        std::vector<int32_t> sent;
    };
    // Only notices with a sequence above the player's own are sent: for 1 these are 2 and 3, for 3
    // there are none. A number beyond the newest notice, such as 7, is accepted and also gets
    // none.
    for (const Case& c : {Case{0, {1, 2, 3}}, Case{1, {2, 3}}, Case{3, {}}, Case{7, {}}}) {
        const ConnectionId id = Player();
        lobby->OnFrame(id, FindMatchFrame(RR_VERSION, c.infoSequence), 0);
        std::vector<int32_t> sent;
        for (const auto& notice : InboxOf(id).All<ServerInfoMessage>()) sent.push_back(notice.sequence);
        EXPECT_EQ(sent, c.sent) << "infoSequence " << c.infoSequence;
    }
    EXPECT_EQ(lobby->searching(), 4u);  // notices do not keep anyone from racing
}

TEST_F(LobbyTest, ALockedDownLobbyMatchesNobodyAndTellsTheSearchingPlayers) {
    LobbyConfig config;
    config.matchmaking.matchSize = 2;
    Make(config);
    const ConnectionId waiting = Searcher(0);
    // Waiting players are told during this call; no Advance is needed.
    lobby->SetLockDown(2);
    const auto told = InboxOf(waiting).All<ServerLockDownMessage>();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].level, 2);
    EXPECT_FALSE(told[0].timestamp.empty());

    const ConnectionId late = Searcher(10);
    // The exact list of types shows that a player who asks during the lock-down gets this one
    // message and nothing else.
    EXPECT_EQ(InboxOf(late).Types(), std::vector<std::string>{"ServerLockDownMessage"});
    // Far beyond the 8000 ms after which a lone player would normally hear that there is no match,
    // and with enough players for a match of two; during a lock-down neither happens.
    lobby->Advance(20000);
    EXPECT_TRUE(host.setups.empty());
    EXPECT_TRUE(InboxOf(waiting).All<NoMatchFoundMessage>().empty());

    lobby->SetLockDown(0);
    Searcher(30000);
    Searcher(30000);
    lobby->Advance(30000);
    // One match, from the two who asked after the lock-down ended; the two who asked earlier do
    // not make a second.
    EXPECT_EQ(host.setups.size(), 1u);
}

TEST_F(LobbyTest, AnOutdatedClientIsToldToUpdateAndNotMatched) {
    LobbyConfig config;
    config.matchmaking.matchSize = 2;
    config.minimumVersion = "1.4.0";
    Make(config);
    struct Case {
        const char* version;
        bool accepted;
    };
    // Parts are compared as numbers, so 1.10.0 is newer than 1.4.0 because 10 is more than 4, and
    // a missing part counts as zero, so 1.4 is enough. A version that cannot be read as numbers is
    // refused like an old one.
    const Case cases[] = {{"1.4.0", true}, {"1.4", true}, {"1.10.0", true}, {"2.0.0", true}, {"1.3.9", false},
                          {"0.9", false}, {"", false}, {"1.4.x", false}, {"banana", false}};
    for (const Case& c : cases) {
        const ConnectionId id = Player();
        lobby->OnFrame(id, FindMatchFrame(c.version), 0);
        const auto errors = InboxOf(id).All<ServerErrorMessage>();
        EXPECT_EQ(errors.size(), c.accepted ? 0u : 1u) << c.version;
        if (!errors.empty()) {
            EXPECT_EQ(errors[0].code, Lobby::kOutdatedVersionCode);
        }
        // Takes an accepted player out of the search again, so each case starts with nobody
        // waiting.
        lobby->Disconnect(id);
    }
    EXPECT_EQ(metrics.Rejects(RejectReason::OutdatedVersion), 5u);
}

TEST_F(LobbyTest, MalformedFramesAreCountedAndTheConnectionGoesOn) {
    const ConnectionId id = Player();
    // A message's payload is itself JSON text inside a JSON string, so a frame can be valid
    // outside and broken or wrongly typed inside. The JoinMatchMessage is well formed, but the
    // lobby does not take that type from a client, so it alone counts as unknown.
    const std::string frames[] = {
        "",
        "{not json",
        R"({"type":"FindMatchMessage","payload":"{broken"})",
        R"({"type":"FindMatchMessage","payload":"{\"infoSequence\":\"seven\"}"})",
        R"({"type":"JoinMatchMessage","payload":"{}"})",
        R"([1,2,3])",
    };
    for (const auto& frame : frames) lobby->OnFrame(id, frame, 0);
    EXPECT_EQ(metrics.Rejects(RejectReason::MalformedFrame), 5u);
    EXPECT_EQ(metrics.Rejects(RejectReason::UnknownMessage), 1u);
    // Rejected frames get no reply; they show only in the metrics.
    EXPECT_TRUE(InboxOf(id).frames.empty());
    lobby->OnFrame(id, FindMatchFrame(), 0);
    EXPECT_EQ(lobby->searching(), 1u);
}

TEST_F(LobbyTest, APlayerWhoAsksTwiceOrHangsUpIsQueuedOnceOrNotAtAll) {
    const ConnectionId twice = Searcher(0);
    // Asking again from the same connection adds no second place in the queue.
    lobby->OnFrame(twice, FindMatchFrame(), 100);
    EXPECT_EQ(lobby->searching(), 1u);
    const ConnectionId gone = Searcher(0);
    lobby->Disconnect(gone);
    EXPECT_EQ(lobby->searching(), 1u);
    lobby->Advance(5000);  // one left: nobody to race against yet
    EXPECT_TRUE(host.setups.empty());
    // Disconnecting lowered the connection count along with the search count, so only the first
    // player is left.
    EXPECT_EQ(metrics.lobbyConnections.load(), 1);
}

}  // namespace
}  // namespace server_test
