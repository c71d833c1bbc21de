// Assignments that cannot be raced, as the lobby's join handler receives them: a local runner
// that is none of the match's runners, a port that is no port, a level the game does not know, a
// field of the wrong type. Loaded, such a race would wait for ever for its runner or its link;
// it is taken as no match, and the match controller hands the request to the simulator at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameControllerFixture.h"
#include "game/net/MessageHandlers.h"

namespace match_test {
namespace {

class UnraceableAssignmentTest : public GameControllerTest {
public:
    using GameControllerTest::Assignment;
};

struct Broken {
    const char* what;
    std::function<void(JoinMatchMessage&)> spoil;
    const char* logged;
};

const std::vector<Broken>& BrokenAssignments() {
    static const std::vector<Broken> cases = {
        {"myIndex not among the players", [](JoinMatchMessage& m) { m.myIndex = 2; }, "myIndex 2"},
        {"no players at all", [](JoinMatchMessage& m) { m.players.clear(); }, "myIndex 1"},
        {"port 0", [](JoinMatchMessage& m) { m.port = "0"; }, "port '0'"},
        {"port 65536", [](JoinMatchMessage& m) { m.port = "65536"; }, "port '65536'"},
        {"port with letters", [](JoinMatchMessage& m) { m.port = "90a0"; }, "port '90a0'"},
        {"negative port", [](JoinMatchMessage& m) { m.port = "-1"; }, "port '-1'"},
        {"empty port", [](JoinMatchMessage& m) { m.port = ""; }, "port ''"},
        {"a long run of digits", [](JoinMatchMessage& m) { m.port = "00000000009000"; }, "port '00000000009000'"},
        {"unknown level", [](JoinMatchMessage& m) { m.levelProperties->type = "MOON_BASE"; }, "level 'MOON_BASE'"},
        {"a level in the client's spelling", [](JoinMatchMessage& m) { m.levelProperties->type = "Planet"; },
         "level 'Planet'"},
    };
    return cases;
}

std::string Spoilt(const Broken& broken) {
    JoinMatchMessage message = *UnraceableAssignmentTest::Assignment({Player(0), Player(1)}, 1);
    broken.spoil(message);
    return message.ToJson();
}

TEST_F(UnraceableAssignmentTest, AnUnraceableAssignmentOnlineIsNoMatchAndTheSimulatorGetsTheRequestAtOnce) {
    SetRacesFinished(5);
    bus.Watch<SwitchToSinglePlayerEvent, SendMessageEvent, ShowLevelLoadingEvent, LoadSceneEvent>();
    for (const Broken& broken : BrokenAssignments()) {
        SCOPED_TRACE(broken.what);
        bus.Clear();
        log.Clear();
        Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        ASSERT_TRUE(controller->MultiPlayer());
        const auto request = bus.All<SendMessageEvent>().at(0).Message;
        const auto previous = controller->JoinMatch();

        JoinMatchMessageHandler().Handle(Spoilt(broken));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, broken.logged));
        EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 1u);
        const auto sent = bus.All<SendMessageEvent>();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].Message, request);
        EXPECT_FALSE(controller->MultiPlayer());
        EXPECT_EQ(controller->JoinMatch(), previous);
        EXPECT_EQ(bus.Count<ShowLevelLoadingEvent>(), 0u);

        // The simulator's own assignment, which follows, is raced.
        Publish(JoinMatchEvent(Assignment({Player(0)}, 0)));
        ASSERT_NE(controller->JoinMatch(), previous);
        EXPECT_EQ(bus.Count<ShowLevelLoadingEvent>(), 1u);
        Frames(6);
    }
}

TEST_F(UnraceableAssignmentTest, AFieldOfTheWrongTypeIsNoMatchToo) {
    SetRacesFinished(5);
    bus.Watch<NoMatchFoundEvent, JoinMatchEvent, SendMessageEvent>();
    Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
    auto payload = nlohmann::ordered_json::parse(Assignment({Player(0)}, 0)->ToJson());
    payload["port"] = 9000;
    JoinMatchMessageHandler().Handle(payload.dump());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "JoinMatchMessage.port"));
    EXPECT_EQ(bus.Count<NoMatchFoundEvent>(), 1u);
    EXPECT_EQ(bus.Count<JoinMatchEvent>(), 0u);
    EXPECT_EQ(bus.Count<SendMessageEvent>(), 2u);
    EXPECT_FALSE(controller->MultiPlayer());

    // A sound one goes through as before.
    bus.Clear();
    JoinMatchMessageHandler().Handle(Assignment({Player(0)}, 0)->ToJson());
    EXPECT_EQ(bus.Count<JoinMatchEvent>(), 1u);
    EXPECT_EQ(bus.Count<NoMatchFoundEvent>(), 0u);
}

TEST(UnraceableAssignment, TheEdgesOfWhatCanBeRaced) {
    struct Case {
        std::string port;
        int32_t myIndex;
        bool raceable;
    };
    const std::vector<Case> cases = {
        {"1", 1, true}, {"65535", 1, true}, {"08972", 1, true}, {"9000", 0, true},
        {"0", 1, false}, {"65536", 1, false}, {" 9000", 1, false}, {"9000", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port + " / " + std::to_string(c.myIndex));
        JoinMatchMessage message = *UnraceableAssignmentTest::Assignment({Player(0), Player(1)}, c.myIndex);
        message.port = c.port;
        EXPECT_EQ(UnraceableAssignment(message).empty(), c.raceable) << UnraceableAssignment(message);
    }
    // Without a level the assignment is kept, not raced: that is not judged here.
    JoinMatchMessage noLevel = *UnraceableAssignmentTest::Assignment({Player(0)}, 0);
    noLevel.levelProperties.reset();
    EXPECT_EQ(UnraceableAssignment(noLevel), "");
}

}  // namespace
}  // namespace match_test
