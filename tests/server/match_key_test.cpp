/*
 * Runs a lobby through eight matches of two, then hands the join messages it sent to the game's
 * controller and compares the controller's key with the one derived from the secret given to the
 * match host. The first half fills frames and host.setups in the same match order, and the second
 * half depends on that pairing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "MatchKey.h"
#include "ServerLog.h"
#include "ServerTestSupport.h"
#include "match/GameControllerFixture.h"

namespace server_test {
namespace {

// The game's own match controller receives the lobby's assignments: it must derive the key the
// match server scrambles with.
class MatchKeyTest : public match_test::GameControllerTest {};

TEST_F(MatchKeyTest, TheClientDerivesTheKeyTheServerUses) {
    // A name before :: is looked up among namespaces and types only, so the fixture's member log,
    // used at the end, does not hide the namespace.
    log::SetStdoutEnabled(false);
    data.LevelFinishedCount = 5;
    ServerMetrics metrics;
    RejectLog rejects(metrics);
    auto random = MakeSeededRandom(99);
    RecordingMatchHost host;
    LobbyConfig config;
    config.matchmaking.matchSize = 2;
    Lobby lobby(config, *random, host, metrics, rejects);
    std::vector<std::string> frames;
    for (int match = 0; match < 8; ++match) {
        for (int i = 0; i < 2; ++i) {
            const std::string token =
                nlohmann::json::parse(lobby.Login(R"({"nickname":"x"})", "10.0.0.1", 0).body)["token"];
            const auto holder = lobby.Authorize("Bearer " + token, "10.0.0.1", 0);
            ASSERT_TRUE(holder);
            const ConnectionId id = lobby.Connect(*holder, "10.0.0.1", [&frames](std::string text) { frames.push_back(text); });
            lobby.OnFrame(id, FindMatchFrame(), 0);
        }
        lobby.Advance(0);
    }
    ASSERT_EQ(host.setups.size(), 8u);
    for (size_t match = 0; match < host.setups.size(); ++match) {
        // Each match adds one frame per runner, so match 3 begins at frames[6]; the first runner's
        // copy is the one tested.
        const ServerMessage frame = ServerMessage::FromJson(frames[2 * match]);
        ASSERT_EQ(frame.type, "JoinMatchMessage");
        Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        Publish(JoinMatchEvent(std::make_shared<JoinMatchMessage>(JoinMatchMessage::FromJson(frame.payload))));
        const auto expected = DeriveMatchKey(host.setups[match].secret);
        EXPECT_EQ(controller->encData, expected) << "match " << match;
        EXPECT_GE(expected.size(), 32u);
    }
    // Equal keys alone would not reveal a complaint logged on the way to them.
    EXPECT_FALSE(log.Contains("secret with 9 bytes expected!"));
}

}  // namespace
}  // namespace server_test
