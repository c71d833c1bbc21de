// The lobby client against a test lobby: the login, the WebSocket's headers, the request as the
// lobby receives it, the replies turned into events, and how a request ends.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/LobbyFixture.h"

namespace net_test {
namespace {

std::string Frame(const LobbyMessage& message) { return ServerMessage(message).ToJson(); }

JoinMatchMessage Assignment() {
    JoinMatchMessage join;
    join.id = "client-3";
    join.host = "127.0.0.1";
    join.port = "9100";
    join.secret = "AQIDBP////8F";
    LevelProperties level;
    level.type = "PLANET";
    level.seed1 = 11;
    level.seed2 = 22;
    level.tileCount = 40;
    join.levelProperties = level;
    join.myIndex = 1;
    for (int32_t index : {0, 1}) {
        PlayerProperties player;
        player.type = "TAMAREK";
        player.outfit = "Outfit 1";
        player.nickname = "Runner " + std::to_string(index);
        player.index = index;
        join.players.push_back(player);
    }
    join.updateInterval = 50;
    return join;
}

class LobbyConnection : public LobbyTest {
protected:
    // A notice there and back: whatever the client sent before it has reached the lobby by then.
    void InfoRoundTrip(LobbyTestServer& server) {
        const size_t seen = bus.Count<ServerInfoEvent>();
        ServerInfoMessage info;
        info.message = "ping";
        server.Send(Frame(info));
        ASSERT_TRUE(PumpUntil([&] { return bus.Count<ServerInfoEvent>() > seen; }));
    }
};

TEST_F(LobbyConnection, LogsInWithTheNicknameOpensTheLobbyWithTheTokenAndSendsTheRequestAsAStringPayload) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));

    const auto logins = server.Logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].target, "/id/anonymous");
    EXPECT_EQ(logins[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(logins[0].body, R"({"clientIdentifier":"1","nickname":"Zorro"})");

    const auto upgrades = server.Upgrades();
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0].target, "/runner");
    EXPECT_EQ(upgrades[0].headers.at("authorization"), std::string("Bearer ") + LobbyTestServer::kToken);
    EXPECT_EQ(upgrades[0].headers.at("content-type"), "application/json; charset=UTF-8");

    // The envelope carries the request as JSON text inside a string, with the one level in it.
    const auto envelope = nlohmann::ordered_json::parse(server.Frames().at(0));
    ASSERT_EQ(envelope.size(), 2u);
    EXPECT_EQ(envelope.begin().key(), "type");
    EXPECT_EQ(envelope["type"], "FindMatchMessage");
    ASSERT_TRUE(envelope["payload"].is_string());
    const auto payload = nlohmann::json::parse(envelope["payload"].get<std::string>());
    EXPECT_EQ(payload["levels"], nlohmann::json::array({"WILD_WEST"}));
    ASSERT_NE(FirstRequest(), nullptr);
    EXPECT_EQ(envelope["payload"], FirstRequest()->ToJson());

    EXPECT_TRUE(lobby->findMatchInProgress);
    EXPECT_EQ(bus.Count<WebSocketErrorEvent>(), 0u);
    EXPECT_FALSE(LogMentions(LobbyTestServer::kToken));
}

TEST_F(LobbyConnection, ASecondRequestWhileOneIsInProgressIsIgnored) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
    const auto first = lobby->sendMessage->Message;

    RequestMatch();
    EXPECT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(lobby->sendMessage->Message, first);
    // A round trip later the lobby still has one login and one request.
    InfoRoundTrip(server);
    EXPECT_EQ(server.Logins().size(), 1u);
    EXPECT_EQ(server.Frames().size(), 1u);
}

// Every reply type reaches the bus as its event; notices leave the request outstanding.
TEST_F(LobbyConnection, NoticesErrorsAndLockDownsArePublishedAndTheRequestStaysOutstanding) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));

    ServerInfoMessage info;
    info.message = "Maintenance at noon";
    info.sequence = 7;
    info.timestamp = "t1";
    ServerErrorMessage error;
    error.message = "Busy";
    error.code = 503;
    error.timestamp = "t2";
    error.id = "e-1";
    ServerLockDownMessage lockDown;
    lockDown.message = "Update required";
    lockDown.level = 2;
    lockDown.timestamp = "t3";
    server.Send(Frame(info));
    server.Send(Frame(error));
    server.Send(Frame(lockDown));
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<ServerLockDownEvent>() == 1; }));

    ASSERT_EQ(bus.Count<ServerInfoEvent>(), 1u);
    EXPECT_EQ(bus.All<ServerInfoEvent>()[0].Message, "Maintenance at noon");
    EXPECT_EQ(bus.All<ServerInfoEvent>()[0].Sequence, 7);
    ASSERT_EQ(bus.Count<ServerErrorEvent>(), 1u);
    EXPECT_EQ(bus.All<ServerErrorEvent>()[0].Code, 503);
    EXPECT_EQ(bus.All<ServerErrorEvent>()[0].Id, "e-1");
    EXPECT_EQ(bus.All<ServerLockDownEvent>()[0].Level, 2);
    EXPECT_EQ(bus.All<ServerLockDownEvent>()[0].Timestamp, "t3");
    EXPECT_TRUE(controller->MultiPlayer());
    EXPECT_TRUE(lobby->webSocket->IsOpen());
}

TEST_F(LobbyConnection, NoMatchFoundHandsTheRequestToTheSimulatorAtOnce) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
    server.Send(Frame(NoMatchFoundMessage()));
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<NoMatchFoundEvent>() == 1; }));

    EXPECT_FALSE(controller->MultiPlayer());
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[1].Message, FirstRequest());
    // The simulator answers 0.3 s later with its own assignment.
    Frames(2);
    ASSERT_EQ(bus.Count<JoinMatchEvent>(), 1u);
    EXPECT_EQ(bus.All<JoinMatchEvent>()[0].Message->id, "spoj");
}

// A frame that comes after the game went offline is not acted on, but ends the request.
TEST_F(LobbyConnection, AFrameAfterSwitchingOfflineIsIgnoredButClearsTheRequest) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
    controller->SetMultiPlayer(false);

    server.Send(Frame(Assignment()));
    ASSERT_TRUE(PumpUntil([&] { return !lobby->findMatchInProgress; }));
    EXPECT_EQ(bus.Count<JoinMatchEvent>(), 0u);
    // Not taken for an assignment: the connection stays as it was.
    EXPECT_FALSE(lobby->isClosing);
    EXPECT_TRUE(lobby->webSocket->IsOpen());
}

// How an answered or cancelled request ends: the client closes the WebSocket itself, and that
// close is no error; the fallback timer is stopped.
struct EndCase {
    const char* name;
    bool cancel;  // else the lobby sends an assignment
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class LobbyRequestEnd : public LobbyTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LobbyRequestEnd, TheClientClosesTheSocketWithoutAnErrorAndNoFallbackFollows) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));

    if (GetParam().cancel) {
        NotificationCenter::Publish(FindMatchCancelEvent());
    } else {
        server.Send(Frame(Assignment()));
        ASSERT_TRUE(PumpUntil([&] { return bus.Count<JoinMatchEvent>() == 1; }));
        const JoinMatchMessage& joined = *bus.All<JoinMatchEvent>()[0].Message;
        EXPECT_EQ(joined.id, "client-3");
        EXPECT_EQ(joined.myIndex, 1);
        EXPECT_EQ(joined.players.size(), 2u);
        EXPECT_EQ(joined.updateInterval, 50);
    }
    EXPECT_TRUE(lobby->isClosing);
    EXPECT_FALSE(lobby->findMatchInProgress);
    ASSERT_TRUE(server.WaitFor([&] { return server.ClientClosed(); }));
    ASSERT_TRUE(PumpUntil([&] { return !lobby->isClosing; }));

    // Well past the fallback's 10 s.
    Frames(48);
    EXPECT_EQ(bus.Count<NetworkErrorEvent>(), 0u);
    EXPECT_EQ(bus.Count<WebSocketErrorEvent>(), 0u);
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 0u);
    EXPECT_EQ(bus.Count<SendMessageEvent>(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ends, LobbyRequestEnd,
                         ::testing::Values(EndCase{"Assignment", false}, EndCase{"Cancel", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The client goes with its component: its connection ends, its thread is joined, and what it
// had already handed to the main thread is not delivered any more.
TEST_F(LobbyConnection, DestroyingTheComponentEndsTheConnectionAndDeliversNothingAfterwards) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
    ServerInfoMessage info;
    info.message = "too late";
    server.Send(Frame(info));
    const auto queue = engine().mainThreadQueue();
    ASSERT_TRUE(server.WaitFor([&] { return queue->Pending() > 0; }));

    engine().DestroyImmediate(lobby->gameObject());
    Frames(2);
    EXPECT_EQ(bus.Count<ServerInfoEvent>(), 0u);
    EXPECT_TRUE(server.WaitFor([&] { return server.EndedSockets() == 1; }));
}

// No reply at all: exactly 10 s of engine time after the request, the simulator gets the same
// request.
TEST_F(LobbyConnection, WithoutAReplyTheSimulatorGetsTheSameRequestExactlyTenSecondsAfterIt) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    const float sentAt = Now();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));

    float before = Now();
    while (bus.Count<SwitchToSinglePlayerEvent>() == 0 && Now() < sentAt + 20.0f) {
        before = Now();
        engine().Frame();
    }
    ASSERT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 1u);
    EXPECT_EQ(Now(), sentAt + 10.0f);
    EXPECT_LT(before, sentAt + 10.0f);
    EXPECT_FALSE(controller->MultiPlayer());
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[1].Message, FirstRequest());
    Frames(2);
    ASSERT_EQ(bus.Count<JoinMatchEvent>(), 1u);
    EXPECT_EQ(bus.All<JoinMatchEvent>()[0].Message->id, "spoj");

    // The request was handed on: the next one goes to the lobby again, on the open connection,
    // even though this offline race never reached its finish.
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 2));
    EXPECT_EQ(server.Logins().size(), 1u);
    EXPECT_TRUE(lobby->findMatchInProgress);
}

}  // namespace
}  // namespace net_test
