// The way to a match on its own, without a scene: which server is switched on, the request the
// simulator is handed when the lobby fails, the assignment in the client's names, and the key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameControllerFixture.h"
#include "game/match/MatchRequestFlow.h"
#include "shared/persistence/SeededRandom.h"

namespace match_test {
namespace {

// The fixture's assignment: the test's runners on the level Planet, with a nine-byte secret.
struct Assignments : GameControllerTest {
    using GameControllerTest::Assignment;
};

// Runs the flow against a recorder in place of a real server switch, with the log and the event
// bus captured. GoogleTest builds a new fixture for each test, so a test starts with no request
// outstanding and an empty list of switches.
class MatchRequestFlowTest : public ::testing::Test {
protected:
    MatchRequestFlowTest() { engine::log::SetConsoleEnabled(false); }

    // The returned function appends to the fixture's list, which makes both the chosen server and
    // the order of the choices visible. It holds the fixture's address and must not outlive it.
    MatchRequestFlow::ServerSwitch Recorder() {
        return [this](bool multiPlayer) { switched.push_back(multiPlayer); };
    }
    // Only the tutorial flag varies; the 7 comes back as the infoSequence of the message that is
    // sent.
    void Request(bool tutorial) {
        flow.OnFindMatch(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 2"), tutorial, 7, Recorder());
    }

    MatchRequestFlow flow;
    std::vector<bool> switched;
    engine::LogCapture log;
    BusLog bus;
};

// Works out the expected key independently: one generator seeded with both values, then one draw
// below 256 for each byte. The draws depend on each other, so swapped seeds or an extra draw would
// change the key.
std::vector<uint8_t> KeyFrom(int32_t seed1, int32_t seed2, size_t length) {
    Random1 generator(seed1, seed2);
    std::vector<uint8_t> key(length);
    for (auto& byte : key) byte = static_cast<uint8_t>(generator.Next(256));
    return key;
}

TEST_F(MatchRequestFlowTest, TutorialRequestsGoToTheSimulatorAndLaterOnesToTheLobby) {
    bus.Watch<SendMessageEvent>();
    EXPECT_FALSE(flow.RequestOutstanding());
    Request(true);
    Request(false);
    // False stands for the simulator and true for the lobby, one entry per request in the order
    // they were made.
    EXPECT_EQ(switched, (std::vector<bool>{false, true}));
    EXPECT_TRUE(flow.MultiPlayer());
    EXPECT_TRUE(flow.RequestOutstanding());

    const auto sent = bus.All<SendMessageEvent>();
    ASSERT_EQ(sent.size(), 2u);
    // The second message belongs to the lobby request. The cast gives null for any other message
    // type, and the assertion stops the test before it is dereferenced.
    const auto* request = dynamic_cast<const FindMatchMessage*>(sent[1].Message.get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->playerType, "TAMAREK");
    EXPECT_EQ(request->playerOutfit, "Outfit 2");
    EXPECT_EQ(request->infoSequence, 7);
}

TEST_F(MatchRequestFlowTest, ALobbyFailureHandsTheVeryRequestToTheSimulatorButOnlyWhileOneIsOutstanding) {
    bus.Watch<SwitchToSinglePlayerEvent, SendMessageEvent>();
    // Nothing has been asked for yet, so the failure is logged but there is no request to hand
    // over.
    flow.OnWebSocketError();
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 0u);
    EXPECT_EQ(log.CountContaining("OnWebSocketError"), 1u);

    Request(false);
    // Taken before the bus is cleared, so that the message sent again can be compared with the
    // first one. The comparison is between pointers: the same object must go out, not an equal
    // copy.
    const auto sent = bus.All<SendMessageEvent>();
    bus.Clear();
    flow.OnWebSocketError();
    ASSERT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 1u);
    // The switch has to be announced before the message is sent again, otherwise the request would
    // go out while the failed lobby is still the chosen server.
    EXPECT_LT(bus.IndexOf<SwitchToSinglePlayerEvent>(), bus.IndexOf<SendMessageEvent>());
    ASSERT_EQ(bus.Count<SendMessageEvent>(), 1u);
    EXPECT_EQ(bus.All<SendMessageEvent>()[0].Message, sent[0].Message);

    flow.Cancel();
    bus.Clear();
    flow.OnWebSocketError();
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 0u);
}

TEST_F(MatchRequestFlowTest, AnAcceptedAssignmentIsACopyInTheClientsNamesWithItsKey) {
    const auto published = Assignments::Assignment({Player(0, "TAMAREK"), Player(1, "HAEBERLE")}, 1);
    // Stands in for the seed source. A proper secret needs no drawn seeds, and a fallback would
    // show up as a different key.
    const auto never = [] { return 0; };
    EXPECT_FALSE(flow.Accept(JoinMatchEvent(published), never));  // nothing asked for yet

    Request(false);
    // A missing message is refused but does not use up the request: the next call still accepts.
    // Accepting does not use it up either, as the levelless assignment further down shows.
    EXPECT_FALSE(flow.Accept(JoinMatchEvent(nullptr), never));
    const auto accepted = flow.Accept(JoinMatchEvent(published), never);
    ASSERT_TRUE(accepted);
    ASSERT_NE(accepted->assignment, nullptr);
    // Translating the names in place would change the message that others may still hold, hence
    // the check that the published one keeps TAMAREK.
    EXPECT_NE(accepted->assignment.get(), published.get());
    EXPECT_EQ(accepted->assignment->levelProperties->type, "Planet");
    EXPECT_EQ(accepted->assignment->players[0].type, "Tamarek");
    EXPECT_EQ(accepted->assignment->players[1].type, "Haeberle");
    EXPECT_EQ(published->players[0].type, "TAMAREK");
    ASSERT_TRUE(accepted->key);
    EXPECT_EQ(*accepted->key, KeyFrom(0x04030201, -1, 5));

    // Without a level there is nothing to race: kept as sent, and no key.
    auto levelless = std::make_shared<JoinMatchMessage>(*published);
    // Only the copied message loses its level; the published one is used again below.
    levelless->levelProperties.reset();
    const auto kept = flow.Accept(JoinMatchEvent(levelless), never);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->assignment->players[0].type, "TAMAREK");
    EXPECT_FALSE(kept->key);

    flow.Cancel();
    EXPECT_FALSE(flow.Accept(JoinMatchEvent(published), never));
}

// A proper secret supplies two 32-bit seeds and a one-byte key length, which makes up the nine
// bytes. Lengths 1 and 255 are the ends of the accepted range; length 0 and secrets that do not
// give nine bytes fall back to a 128-byte key from drawn seeds.
TEST_F(MatchRequestFlowTest, TheKeyFollowsFromTheSecretOrFallsBackToDrawnSeeds) {
    struct Case {
        const char* secret;
        std::vector<uint8_t> key;
        const char* logged;  // none for a proper secret
    };
    // Each fallback draws two seeds in turn: 100 and 200.
    const std::vector<Case> cases = {
        {"AQIDBP////8F", KeyFrom(0x04030201, -1, 5), nullptr},
        {"EAAAACAAAAAB", KeyFrom(16, 32, 1), nullptr},
        {"EAAAACAAAAD/", KeyFrom(16, 32, 255), nullptr},
        {"EAAAACAAAAAA", KeyFrom(100, 200, 128), "secret with a key length of 1 to 255 expected!"},
        {"AAAAAAAAAAA=", KeyFrom(100, 200, 128), "secret with 9 bytes expected!"},
        {"AAAAAAAAAAAAAA==", KeyFrom(100, 200, 128), "secret with 9 bytes expected!"},
        {"", KeyFrom(100, 200, 128), "secret with 9 bytes expected!"},
        {"not base64!!", KeyFrom(100, 200, 128), "secret with 9 bytes expected!"},
        {"AQIDBP////8", KeyFrom(100, 200, 128), "secret with 9 bytes expected!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret);
        log.Clear();
        int32_t draw = 0;
        // Each call returns the raised counter, so the first seed is 100 and the second 200. The
        // counter starts again at 0 for every case.
        const std::vector<uint8_t> key = DeriveMatchKey(c.secret, [&draw] { return draw += 100; });
        EXPECT_EQ(key, c.key);
        if (c.logged != nullptr) {
            EXPECT_EQ(log.CountContaining(c.logged), 1u);
        } else {
            // A counter still at 0 proves that a proper secret never touched the seed source.
            EXPECT_EQ(draw, 0);
            EXPECT_FALSE(log.Contains("secret with"));
        }
    }
}

}  // namespace
}  // namespace match_test
