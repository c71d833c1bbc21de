// Assignments a lobby may send that cannot be raced, against the test lobby: the lobby client
// closes its connection after any assignment, and with it the 10 s fallback, so such an
// assignment must itself lead to the offline race, at once.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "net/LobbyFixture.h"

namespace net_test {
namespace {

// A lobby's assignment as JSON, with one field changed after the fact.
std::string AssignmentFrame(const char* key, const nlohmann::ordered_json& value) {
    JoinMatchMessage join;
    join.id = "client-9";
    join.host = "127.0.0.1";
    join.port = "9100";
    join.secret = "AQIDBP////8F";
    LevelProperties level;
    level.type = "PLANET";
    join.levelProperties = level;
    join.myIndex = 1;
    for (int32_t index : {0, 1}) {
        PlayerProperties player;
        player.type = "TAMAREK";
        player.index = index;
        join.players.push_back(player);
    }
    auto payload = nlohmann::ordered_json::parse(join.ToJson());
    payload[key] = value;
    return ServerMessage(JoinMatchMessage::kTypeName, payload.dump()).ToJson();
}

struct Unraceable {
    const char* name;
    const char* key;
    nlohmann::ordered_json value;
    const char* logged;
};

void PrintTo(const Unraceable& c, std::ostream* out) { *out << c.name; }

class LobbyUnraceableAssignment : public LobbyTest, public ::testing::WithParamInterface<Unraceable> {};

TEST_P(LobbyUnraceableAssignment, IsLoggedAndTheSimulatorAnswersTheSameRequestAtOnce) {
    LobbyTestServer server;
    UseServer(server);
    RequestMatch();
    ASSERT_TRUE(PumpUntilServerHasFrames(server, 1));
    const float requested = Now();

    server.Send(AssignmentFrame(GetParam().key, GetParam().value));
    ASSERT_TRUE(PumpUntil([&] { return bus.Count<SwitchToSinglePlayerEvent>() == 1; }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GetParam().logged));
    EXPECT_FALSE(controller->MultiPlayer());
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[1].Message, FirstRequest());

    // The simulator's assignment follows 0.3 s later, long before the lobby's 10 s.
    Frames(2);
    ASSERT_NE(controller->JoinMatch(), nullptr);
    EXPECT_EQ(controller->JoinMatch()->id, "spoj");
    EXPECT_LT(Now() - requested, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Assignments, LobbyUnraceableAssignment,
    ::testing::Values(Unraceable{"PortAsANumber", "port", 9100, "JoinMatchMessage.port"},
                      Unraceable{"MyIndexNotAPlayer", "myIndex", 4, "myIndex 4"},
                      Unraceable{"PortOutOfRange", "port", "70000", "port '70000'"},
                      Unraceable{"UnknownLevel", "levelProperties", {{"type", "ATLANTIS"}}, "level 'ATLANTIS'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace net_test
