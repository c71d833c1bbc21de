// The lobby client when the game server fails it: a login that gets no usable answer, and a
// WebSocket that is declined or dropped.
#include <gtest/gtest.h>

#include "net/LobbyFixture.h"

namespace net_test {
namespace {

// A failed login is a lobby error: it is reported at once, the outstanding request is answered
// offline, and no WebSocket is opened without a token.
struct LoginCase {
    const char* name;
    bool nobodyListens;
    LobbyTestServer::Options server;
    const char* because;  // part of the reported text
};

void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

LobbyTestServer::Options Login(bool answer, int status, std::string body) {
    LobbyTestServer::Options options;
    options.answerLogin = answer;
    options.loginStatus = status;
    options.loginBody = std::move(body);
    return options;
}

class LobbyLoginFailure : public LobbyTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LobbyLoginFailure, IsALobbyErrorThatSendsTheRequestOfflineAtOnceWithoutOpeningTheSocket) {
    const LoginCase& c = GetParam();
    LobbyTestServer server(c.server);
    const ClosedPort closed;
    const uint16_t port = c.nobodyListens ? closed.Port() : server.Port();
    lobby->hostUri = "ws://127.0.0.1:" + std::to_string(port) + "/runner";
    lobby->authUri = "http://127.0.0.1:" + std::to_string(port);
    RequestMatch();
    const float sentAt = Now();
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<WebSocketErrorEvent>() > 0; }));

    ASSERT_EQ(bus.Count<WebSocketErrorEvent>(), 1u);
    const std::string text = bus.All<WebSocketErrorEvent>()[0].ErrorMessage;
    EXPECT_EQ(text.rfind("Login at " + lobby->authUri + "/id/anonymous failed: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.because), std::string::npos) << text;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, text));
    // Offline in the same frame, long before the lobby's 10 s would have run out.
    EXPECT_LT(Now(), sentAt + 1.0f);
    EXPECT_FALSE(controller->MultiPlayer());
    EXPECT_FALSE(lobby->findMatchInProgress);
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[1].Message, FirstRequest());
    EXPECT_TRUE(server.Upgrades().empty());
    EXPECT_EQ(lobby->webSocket, nullptr);
    EXPECT_FALSE(LogMentions(LobbyTestServer::kToken));

    // The simulator's answer, and no second one when the lobby's timer would have run out.
    Frames(48);
    ASSERT_EQ(bus.Count<JoinMatchEvent>(), 1u);
    EXPECT_EQ(bus.All<JoinMatchEvent>()[0].Message->id, "spoj");
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Logins, LobbyLoginFailure,
    ::testing::Values(
        LoginCase{"NoReply", false, Login(false, 200, ""), "no reply"},
        LoginCase{"NobodyListens", true, Login(true, 200, ""), "no reply"},
        // The body of an error reply is not read, token or not (and never logged).
        LoginCase{"ErrorStatus", false,
                  Login(true, 500, std::string(R"({"token":")") + LobbyTestServer::kToken + R"("})"),
                  "status 500 Internal Server Error"},
        LoginCase{"NoToken", false, Login(true, 200, R"({"nickname":"Zorro"})"), "no token"},
        LoginCase{"EmptyToken", false, Login(true, 200, R"({"token":""})"), "no token"},
        LoginCase{"NotJson", false, Login(true, 200, "<html>welcome</html>"), "not valid JSON"},
        LoginCase{"TokenNotAString", false, Login(true, 200, R"({"token":4711})"), "expected a string"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a usable game server address nothing goes on the network: the request is played
// offline in the next frame (never inside the publish that sent it), once.
struct AddressCase {
    const char* name;
    const char* hostUri;
    const char* authUri;
    const char* reported;  // part of the WebSocketErrorEvent's text; none: no game server set
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class LobbyWithoutAddress : public LobbyTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(LobbyWithoutAddress, TheRequestGoesOfflineInTheNextFrame) {
    const AddressCase& c = GetParam();
    lobby->hostUri = c.hostUri;
    lobby->authUri = c.authUri;
    RequestMatch();
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 0u);
    EXPECT_TRUE(controller->MultiPlayer());
    Frames(1);

    EXPECT_FALSE(controller->MultiPlayer());
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 1u);
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[1].Message, FirstRequest());
    EXPECT_FALSE(lobby->findMatchInProgress);
    if (c.reported == nullptr) {
        EXPECT_EQ(bus.Count<NoMatchFoundEvent>(), 1u);
        EXPECT_EQ(bus.Count<WebSocketErrorEvent>(), 0u);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    } else {
        ASSERT_EQ(bus.Count<WebSocketErrorEvent>(), 1u);
        EXPECT_NE(bus.All<WebSocketErrorEvent>()[0].ErrorMessage.find(c.reported), std::string::npos)
            << bus.All<WebSocketErrorEvent>()[0].ErrorMessage;
    }
    Frames(48);
    EXPECT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.Count<JoinMatchEvent>(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LobbyWithoutAddress,
    ::testing::Values(AddressCase{"NoGameServer", "", "", nullptr},
                      AddressCase{"LoginOnAWebSocketAddress", "ws://127.0.0.1:1/runner", "ws://127.0.0.1:1",
                                  "is no HTTP address"},
                      AddressCase{"LobbyOnAnHttpAddress", "http://127.0.0.1:1/runner", "http://127.0.0.1:1",
                                  "is no WebSocket address"},
                      AddressCase{"NoScheme", "ws://127.0.0.1:1/runner", "127.0.0.1:1", "has no scheme"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request sent without the match controller's own bookkeeping, so that the controller does
// not go offline on the client's report and the connection error shows.
void SendRequestDirectly() {
    NotificationCenter::Publish(SendMessageEvent(
        std::make_shared<FindMatchMessage>("0.1.0", "English", "WILD_WEST", "TAMAREK", "Outfit 1", 0)));
}

using LobbySocketFailure = LobbyTest;

TEST_F(LobbySocketFailure, ADeclinedOpeningIsAnUnknownErrorWithTheServersStatus) {
    LobbyTestServer::Options options;
    options.declineStatus = 401;
    LobbyTestServer server(options);
    UseServer(server);
    SendRequestDirectly();
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<NetworkErrorEvent>() > 0; }));

    EXPECT_EQ(bus.All<NetworkErrorEvent>()[0].ErrorMessage, "Unknown: Status Code from Server: 401 and Message: Unauthorized");
    // The client logged it first: an error in the log and on the bus.
    ASSERT_EQ(bus.Count<WebSocketErrorEvent>(), 1u);
    EXPECT_LT(bus.IndexOf<WebSocketErrorEvent>(), bus.IndexOf<NetworkErrorEvent>());
    EXPECT_NE(bus.All<WebSocketErrorEvent>()[0].ErrorMessage.find("401"), std::string::npos);
    EXPECT_FALSE(lobby->findMatchInProgress);
    // The opening request carried the token; the log never does.
    ASSERT_EQ(server.Upgrades().size(), 1u);
    EXPECT_FALSE(LogMentions(LobbyTestServer::kToken));
}

TEST_F(LobbySocketFailure, AConnectionLostWhileWaitingIsANetworkErrorWithItsCause) {
    LobbyTestServer server;
    UseServer(server);
    SendRequestDirectly();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
    server.Drop();
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<NetworkErrorEvent>() > 0; }));

    const std::string text = bus.All<NetworkErrorEvent>()[0].ErrorMessage;
    EXPECT_EQ(text.rfind("receiving: ", 0), 0u) << text;
    EXPECT_EQ(bus.Count<WebSocketErrorEvent>(), 1u);
    EXPECT_FALSE(lobby->findMatchInProgress);
    EXPECT_FALSE(lobby->webSocket->IsOpen());
    EXPECT_FALSE(LogMentions(LobbyTestServer::kToken));
}

// With the match controller's request outstanding, the client's report takes the game offline
// first; the connection error that follows is then not the game's concern any more.
TEST_F(LobbySocketFailure, WhileTheControllersRequestIsOutstandingTheRequestGoesOfflineWithoutANetworkError) {
    LobbyTestServer::Options options;
    options.declineStatus = 403;
    LobbyTestServer server(options);
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<WebSocketErrorEvent>() > 0; }));
    Frames(1);

    EXPECT_FALSE(controller->MultiPlayer());
    EXPECT_EQ(bus.Count<NetworkErrorEvent>(), 0u);
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[1].Message, FirstRequest());
}

// Offline, the lobby serves nothing: a failure of a login still under way is logged, but not
// reported to the match controller, which would hand the simulator its request once more.
TEST_F(LobbySocketFailure, ALoginFailingAfterTheTimeoutLeavesTheOfflineRaceAlone) {
    LobbyTestServer::Options options;
    options.loginStatus = 503;
    options.holdLogin = true;
    LobbyTestServer server(options);
    UseServer(server);
    lobby->timeoutForSwitchingToSinglePlayer = 0.0f;
    RequestMatch();
    Frames(1);
    ASSERT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 1u);
    server.ReleaseLogin();
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("failed: status 503"); }));
    Frames(4);

    EXPECT_EQ(bus.Count<WebSocketErrorEvent>(), 0u);
    EXPECT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.Count<JoinMatchEvent>(), 1u);
}

}  // namespace
}  // namespace net_test
