// What the lobby port answers that is not a race: the methods each path takes, HEAD without a
// body, a login rate per address, a cap on one token's sessions, Redis outages told apart from bad
// tokens, and a malformed request answered rather than dropped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "LobbyRoutes.h"
#include "LoopbackServer.h"
#include "RedisMatchQueue.h"
#include "RedisMatchServerDirectory.h"
#include "RedisTestServer.h"
#include "RedisTokenStore.h"
#include "ServerTestSupport.h"
#include "engine/core/Log.h"
#include "shared/persistence/SeededRandom.h"

namespace server_test {
namespace {

namespace http = boost::beast::http;

// Builds the request in memory, so a test can hand it to the routing functions without a socket.
LobbyRequest RequestOf(http::verb verb, const std::string& target, std::string body = "") {
    LobbyRequest request(verb, target, 11);
    request.set(http::field::host, "a");
    request.body() = std::move(body);
    // Must come after the body is set: Beast works out the Content-Length from the body's size
    // here.
    request.prepare_payload();
    return request;
}

// Only the Authorization field is added, not the WebSocket handshake fields: the tests pass this
// request straight to AdmitLobbyUpgrade, which decides on the token and the sessions it already
// holds.
LobbyRequest UpgradeWith(const std::string& token) {
    LobbyRequest request = RequestOf(http::verb::get, "/runner");
    request.set(http::field::authorization, "Bearer " + token);
    return request;
}

// Holds one lobby and calls the port's routing functions on it directly, with the caller's address
// and the time given as arguments, so rates and lifetimes are tested without waiting.
class LobbyRoutesTest : public ::testing::Test {
protected:
    LobbyRoutesTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
        Make({});
    }
    // Replaces the lobby but keeps the random source, the host and the metrics, so counts carry
    // over. A test with its own config calls this before its first request.
    void Make(LobbyConfig config) {
        lobby = std::make_unique<Lobby>(config, *random, host, metrics, rejects);
    }
    // Uses one fixed address, so all logins made through here draw on the same address's login
    // rate.
    LobbyResponse Answer(const LobbyRequest& request, Millis now = 0) {
        return AnswerLobbyRequest(request, *lobby, metrics, "10.0.0.1", now);
    }
    // Throws if the login was refused, because at() does not accept a missing "token" key.
    std::string Token() {
        const auto response = Answer(RequestOf(http::verb::post, "/id/anonymous", R"({"nickname":"Ada"})"));
        return nlohmann::json::parse(response.body()).at("token").get<std::string>();
    }

    std::unique_ptr<RandomSource> random = MakeSeededRandom(5);
    RecordingMatchHost host;
    ServerMetrics metrics;
    RejectLog rejects{metrics};
    // Built from the members above it. Members are destroyed in reverse order, so the lobby goes
    // before the random source, host, metrics and reject log it was given.
    std::unique_ptr<Lobby> lobby;
    engine::LogCapture log;
};

TEST_F(LobbyRoutesTest, EachPathTakesItsOwnMethodsAndHeadGetsNoBody) {
    struct Case {
        http::verb verb;
        const char* target;
        unsigned status;
        // Empty also covers a response without an Allow field, since Beast gives an empty string
        // for an absent one.
        const char* allow;
    };
    // A known path with the wrong method gets 405 and the list of methods it takes; an unknown
    // path gets 404 whatever the method, and no such list.
    const Case cases[] = {
        {http::verb::get, "/healthz", 200, ""},
        {http::verb::head, "/healthz", 200, ""},
        {http::verb::delete_, "/healthz", 405, "GET, HEAD"},
        {http::verb::post, "/healthz", 405, "GET, HEAD"},
        {http::verb::head, "/metrics", 200, ""},
        {http::verb::put, "/metrics", 405, "GET, HEAD"},
        {http::verb::get, "/id/anonymous", 405, "POST"},
        {http::verb::head, "/nowhere", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(http::to_string(c.verb)) + " " + c.target);
        const LobbyResponse response = Answer(RequestOf(c.verb, c.target));
        EXPECT_EQ(response.result_int(), c.status);
        EXPECT_EQ(std::string(response[http::field::allow]), c.allow);
        if (c.verb == http::verb::head) {
            EXPECT_TRUE(response.body().empty());
            // The length a GET's body would have.
            const auto get = Answer(RequestOf(http::verb::get, c.target));
            // The two answers are produced one after the other, so for /metrics this holds only
            // while the text keeps its length between them: a value going from 9 to 10 would break
            // it.
            EXPECT_EQ(std::string(response[http::field::content_length]), std::to_string(get.body().size()));
        }
    }
}

TEST_F(LobbyRoutesTest, LoginsBeyondAnAddressesRateAreAskedToWait) {
    LobbyConfig config;
    config.loginsPerSecond = 1.0;
    config.loginBurst = 3.0;
    Make(config);
    // Goes round Answer because the source address has to vary.
    const auto login = [&](const char* source, Millis now) {
        return AnswerLobbyRequest(RequestOf(http::verb::post, "/id/anonymous", "{}"), *lobby, metrics, source, now);
    };
    // These three use up the burst of 3 at time 0. At 1 login per second there is room for the
    // next one 1000 ms later, which is why the fourth is told to retry after 1 second.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login("10.0.0.1", 0).result_int(), 200u);
    const LobbyResponse refused = login("10.0.0.1", 0);
    EXPECT_EQ(refused.result_int(), 429u);
    EXPECT_EQ(std::string(refused[http::field::retry_after]), "1");
    EXPECT_EQ(refused.body().find("token"), std::string::npos);
    EXPECT_EQ(login("10.0.0.2", 0).result_int(), 200u);  // another address is not held up
    EXPECT_EQ(login("10.0.0.1", 1000).result_int(), 200u);
    EXPECT_EQ(metrics.Rejects(RejectReason::LoginRateLimited), 1u);
    // Three at the start, one from the second address and one after the wait; the refused login is
    // not counted.
    EXPECT_EQ(metrics.logins.load(), 5u);
    // Counted, not logged one by one.
    EXPECT_EQ(log.CountContaining("Login of"), 0u);
}

TEST_F(LobbyRoutesTest, OneTokenHoldsAtMostTwoSessions) {
    const std::string token = Token();
    std::vector<ConnectionId> open;
    for (int i = 0; i < 2; ++i) {
        // Admission gives back either the token's holder or the response to refuse with. The
        // session itself opens only with Connect, which needs that holder.
        const auto admitted = AdmitLobbyUpgrade(UpgradeWith(token), *lobby, "10.0.0.1", 0);
        ASSERT_TRUE(std::holds_alternative<TokenHolder>(admitted));
        open.push_back(lobby->Connect(std::get<TokenHolder>(admitted), "10.0.0.1", {}));
    }
    const auto third = AdmitLobbyUpgrade(UpgradeWith(token), *lobby, "10.0.0.1", 0);
    ASSERT_TRUE(std::holds_alternative<LobbyResponse>(third));
    EXPECT_EQ(std::get<LobbyResponse>(third).result_int(), 429u);
    EXPECT_EQ(metrics.Rejects(RejectReason::TooManySessions), 1u);
    // Closing one of the two sessions makes room at once, at the same time value and with the same
    // token.
    lobby->Disconnect(open[0]);
    EXPECT_TRUE(std::holds_alternative<TokenHolder>(AdmitLobbyUpgrade(UpgradeWith(token), *lobby, "10.0.0.1", 0)));
}

TEST(MemoryTokenStore, ForgetsExpiredTokensAsNewOnesAreIssued) {
    auto random = MakeSeededRandom(8);
    MemoryTokenStore store(*random, 100);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(store.Issue("a", i));
    EXPECT_EQ(store.size(), 10u);
    // Half have expired by 105: issuing forgets those, and only those.
    const auto fresh = store.Issue("b", 105);
    // With a lifetime of 100, the tokens issued at 0 to 5 end at 100 to 105, and a token is
    // already expired at the moment its life ends. The four issued at 6 to 9 remain, and the new
    // one makes five.
    EXPECT_EQ(store.size(), 5u);
    EXPECT_TRUE(store.Find(*fresh, 105).has_value());
    // The last token, issued at 105, ended at 205, so pruning alone empties the store without
    // another token being issued.
    store.Prune(1000);
    EXPECT_EQ(store.size(), 0u);
}

TEST(RedisOutage, AValidTokenIsAskedToComeBackAndHealthSaysTheLobbyCannotServe) {
    RR_START_REDIS(redis);
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    auto random = MakeSeededRandom(3);
    ServerMetrics metrics;
    RejectLog rejects{metrics};
    // All three backends share this connection. It is declared before the lobby, so it is
    // destroyed after it.
    RedisConnection connection(redis.address(), "lobby", {250, 0});
    LobbyConfig config;
    LobbyBackends backends{std::make_unique<RedisTokenStore>(connection, *random, config.tokenLifetime),
                           std::make_unique<RedisMatchQueue>(connection, config.matchmaking, "only", 0),
                           std::make_unique<RedisMatchServerDirectory>(connection)};
    Lobby lobby(config, *random, std::move(backends), metrics, rejects);
    // The token is issued while Redis is up, so the later refusal can only come from the outage.
    // The 200 from /healthz just below gives the same baseline for the health check.
    const auto login = AnswerLobbyRequest(RequestOf(http::verb::post, "/id/anonymous", "{}"), lobby, metrics, "10.0.0.1", 0);
    const std::string token = nlohmann::json::parse(login.body()).at("token").get<std::string>();
    EXPECT_EQ(AnswerLobbyRequest(RequestOf(http::verb::get, "/healthz"), lobby, metrics, "10.0.0.1", 0).result_int(), 200u);

    redis.Kill();
    const auto admitted = AdmitLobbyUpgrade(UpgradeWith(token), lobby, "10.0.0.1", 0);
    ASSERT_TRUE(std::holds_alternative<LobbyResponse>(admitted));
    // With the store out of reach the token can be neither confirmed nor denied, so the answer is
    // a temporary failure.
    EXPECT_EQ(std::get<LobbyResponse>(admitted).result_int(), 503u);
    EXPECT_EQ(metrics.Rejects(RejectReason::BadToken), 0u);  // the token was not at fault
    const auto health = AnswerLobbyRequest(RequestOf(http::verb::get, "/healthz"), lobby, metrics, "10.0.0.1", 0);
    EXPECT_EQ(health.result_int(), 503u);
    EXPECT_NE(health.body().find("redis"), std::string::npos);
}

using MalformedRequestTest = LoopbackServer;

TEST_F(MalformedRequestTest, IsAnsweredWith400AndClosed) {
    const std::string reply = Exchange("GET /healthz HTTP/1.1\r\nHost: a\r\nno colon here\r\n\r\n");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // reply begins with the status line.
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << reply;
    // Too long a header: the same.
    const std::string large = Exchange("GET /healthz HTTP/1.1\r\nHost: a\r\nX: " + std::string(9000, 'x') + "\r\n\r\n");
    EXPECT_EQ(large.rfind("HTTP/1.1 400", 0), 0u) << large.substr(0, 200);
    // One for each of the two requests: a header that is too long counts under the same reason as
    // a malformed field.
    EXPECT_EQ(server->metrics().Rejects(RejectReason::MalformedRequest), 2u);
}

}  // namespace
}  // namespace server_test
