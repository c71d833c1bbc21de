// The match controller's life cycle, driven through the bus and the frame loop: request, lobby
// fallbacks, assignment and key, countdown and start, runners that leave, finishing order, clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "GameControllerFixture.h"
#include "engine/core/Random.h"
#include "shared/persistence/RandomSeed.h"
#include "shared/persistence/SeededRandom.h"

namespace match_test {
namespace {

using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The tests drive a GameController from outside: they publish events, feed it world updates and
// run frames, then compare the events recorded on the bus, the controller's getters and the log. A
// type has to be watched on the bus before the step that publishes it, and clearing the bus or the
// log limits a count to what follows. A match goes through request, assignment, countdown at tick
// 0 and race from tick 1 on, and Join already includes the request that an assignment needs in
// order to be accepted. Runner lists are reduced to their indices, so that an order can be
// compared in one line.
std::vector<int32_t> Indices(const std::vector<PlayerProperties>& players) {
    std::vector<int32_t> indices;
    for (const auto& player : players) indices.push_back(player.index);
    return indices;
}

// --- start and match request ---

TEST_F(GameControllerTest, StartingLooksUpTheServerObjectsAndLogsAMissingOne) {
    EXPECT_TRUE(controller->MultiPlayer());
    EXPECT_FALSE(controller->ShowShop);
    EXPECT_TRUE(controller->ShowIntro);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

    // The old engine is destroyed and the controller's static state reset before a second
    // controller is created, so nothing of the first one can answer for it. The new scene holds
    // the communication object but no simulator, which is why one message is expected and the
    // other is not.
    engine_.reset();
    GameController::ResetForTests();
    // The capture starts before the new scene is built, because the message comes out while the
    // controller starts up.
    engine::LogCapture fresh;
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine().CreateScene("Menue");
    engine::GameObject::Create("Server Communication");
    engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
    EXPECT_TRUE(fresh.Contains(engine::LogLevel::Error, "Server Simulator not found!"));
    EXPECT_FALSE(fresh.Contains("Server Communication not found!"));
}

TEST_F(GameControllerTest, StartRequestAsksForWildwestWithTheChosenCharacterAndOutfit) {
    data.PlayerName = "Big Tumbleweed";
    data.OutfitName = "Outfit 3";
    data.InfoSequence = 17;
    bus.Watch<FindMatchEvent, SendMessageEvent>();

    Publish(StartGameEvent());

    const auto finds = bus.All<FindMatchEvent>();
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].Level, "WILD_WEST");
    // The character's display name is turned into the lobby's spelling, "Big Tumbleweed" into
    // "BIG_TUMBLEWEED", while the outfit name goes out unchanged.
    EXPECT_EQ(finds[0].PlayerType, "BIG_TUMBLEWEED");
    EXPECT_EQ(finds[0].PlayerOutfit, "Outfit 3");

    const auto sends = bus.All<SendMessageEvent>();
    ASSERT_EQ(sends.size(), 1u);
    // The event carries its message through a base pointer. The cast checks the concrete type, and
    // the assertion after it ends the test before a null pointer could be dereferenced.
    const auto* request = dynamic_cast<const FindMatchMessage*>(sends[0].Message.get());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(*request, FindMatchMessage(engine::Platform::Version(), engine::Platform::SystemLanguage(),
                                         "WILD_WEST", "BIG_TUMBLEWEED", "Outfit 3", 17));
}

TEST_F(GameControllerTest, TheFirstThreeRacesRunOfflineAndLaterOnesOnline) {
    struct Case {
        int32_t racesFinished;
        bool online;
    };
    // The values 2 and 3 lie on either side of the switch: with two races finished the third still
    // runs offline, with three finished the fourth goes online. The same controller serves all
    // four cases, so each request has to decide the mode anew and activate one server object while
    // deactivating the other.
    for (const Case c : {Case{0, false}, Case{2, false}, Case{3, true}, Case{40, true}}) {
        SCOPED_TRACE(c.racesFinished);
        SetRacesFinished(c.racesFinished);
        Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        EXPECT_EQ(controller->IsInTutorialMode(), !c.online);
        EXPECT_EQ(controller->MultiPlayer(), c.online);
        EXPECT_EQ(communication->activeSelf(), c.online);
        EXPECT_EQ(simulator->activeSelf(), !c.online);
    }
}

TEST_F(GameControllerTest, LobbyFailuresHandTheSameRequestToTheSimulator) {
    SetRacesFinished(5);
    bus.Watch<SwitchToSinglePlayerEvent, SendMessageEvent>();
    Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
    // The message is kept before the loop clears the bus, since both passes compare the resent
    // message with it.
    const auto original = bus.All<SendMessageEvent>().at(0).Message;

    for (const bool noMatch : {true, false}) {
        SCOPED_TRACE(noMatch ? "no match found" : "web-socket error");
        // The first pass ends in single-player mode, so multiplayer is switched on again for the
        // second. The request itself is not published again: the controller must still hold it
        // after the first fallback.
        controller->SetMultiPlayer(true);
        bus.Clear();
        if (noMatch)
            Publish(NoMatchFoundEvent());
        else
            Publish(WebSocketErrorEvent("socket closed"));

        // Index 0 means that the switch comes before the resent request, so the simulator is
        // chosen before the message goes out.
        EXPECT_EQ(bus.IndexOf<SwitchToSinglePlayerEvent>(), 0);
        const auto resent = bus.All<SendMessageEvent>();
        ASSERT_EQ(resent.size(), 1u);
        // This compares pointers: the very same message object is sent again, not an equal one
        // built anew.
        EXPECT_EQ(resent[0].Message, original);
        EXPECT_FALSE(controller->MultiPlayer());
        EXPECT_TRUE(simulator->activeSelf());
        EXPECT_FALSE(communication->activeSelf());
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OnWebSocketError"));
}

TEST_F(GameControllerTest, AWebSocketErrorWithoutAnOutstandingRequestOnlyLogs) {
    bus.Watch<SwitchToSinglePlayerEvent, SendMessageEvent>();
    Publish(WebSocketErrorEvent("late"));
    Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
    Publish(FindMatchCancelEvent());
    // The request in between sent a message of its own. Without this clear, the count of sent
    // messages below would not be zero.
    bus.Clear();
    Publish(WebSocketErrorEvent("after cancel"));
    EXPECT_EQ(bus.Count<SwitchToSinglePlayerEvent>(), 0u);
    EXPECT_EQ(bus.Count<SendMessageEvent>(), 0u);
    EXPECT_EQ(log.CountContaining("OnWebSocketError"), 2u);
}

// --- the assignment ---

TEST_F(GameControllerTest, JoinTranslatesNamesShowsLoadingAndLoadsTheLevelHalfASecondLater) {
    bus.Watch<ShowLevelLoadingEvent, LoadSceneEvent>();
    // The second argument is the local runner's index. The lobby's upper-case names come in here,
    // and the controller stores the display names that the level and the runners are looked up by.
    Join({Player(0, "TAMAREK"), Player(1, "BIG_TUMBLEWEED")}, 1);

    const auto joined = controller->JoinMatch();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->levelProperties->type, "Planet");
    EXPECT_THAT(std::vector<std::string>({joined->players[0].type, joined->players[1].type}),
                ElementsAre("Tamarek", "Big Tumbleweed"));
    EXPECT_EQ(bus.Count<ShowLevelLoadingEvent>(), 1u);

    // A frame lasts 0.1 s, so four frames stay below the half second and six reach 0.6 s. Skipping
    // the exact 0.5 s keeps float rounding from deciding the result.
    Frames(4);  // 0.4 s
    EXPECT_EQ(bus.Count<LoadSceneEvent>(), 0u);
    Frames(2);
    const auto loads = bus.All<LoadSceneEvent>();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].Scene, "Planet");
}

TEST_F(GameControllerTest, AJoinWithoutARequestOrAfterACancelIsIgnored) {
    bus.Watch<ShowLevelLoadingEvent, CountDownStartedEvent, PlayerUpdateEvent>();
    // The event is published directly instead of through Join, because Join would make the request
    // whose absence is tested here.
    Publish(JoinMatchEvent(Assignment({Player(0)}, 0)));
    EXPECT_EQ(controller->JoinMatch(), nullptr);

    Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
    Publish(FindMatchCancelEvent());
    Publish(JoinMatchEvent(Assignment({Player(0)}, 0)));
    // With no assignment accepted, a world update has no match to belong to and must not be passed
    // on as runner updates.
    World(0, -5000, {{0, 0.0f}});
    Frames(10);
    EXPECT_EQ(controller->JoinMatch(), nullptr);
    EXPECT_EQ(bus.Count<ShowLevelLoadingEvent>(), 0u);
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 0u);
}

TEST_F(GameControllerTest, WorldUpdatesAfterACancelAreIgnored) {
    bus.Watch<CountDownEvent, PlayerUpdateEvent>();
    Join({Player(0)});
    World(0, -5000, {{0, 0.0f}});
    Publish(FindMatchCancelEvent());
    // Without the cancel, this update would bring the count 4 and a second runner update. Both
    // totals therefore stay at the one event that came from -5000.
    World(0, -4000, {{0, 0.0f}});
    EXPECT_EQ(bus.Count<CountDownEvent>(), 1u);
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 1u);
}

TEST_F(GameControllerTest, AnAssignmentWithoutLevelIsKeptButNotLoaded) {
    bus.Watch<ShowLevelLoadingEvent, LoadSceneEvent>();
    Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
    // The assignment is copied so that its level can be removed before it is published.
    auto message = std::make_shared<JoinMatchMessage>(*Assignment({Player(0, "PINN")}, 0));
    message->levelProperties.reset();
    Publish(JoinMatchEvent(message));
    Frames(10);
    ASSERT_NE(controller->JoinMatch(), nullptr);
    // Without a level, the name translation and the key are skipped as well: the type stays "PINN"
    // instead of becoming "Pinn", and encData stays empty.
    EXPECT_EQ(controller->JoinMatch()->players[0].type, "PINN");
    EXPECT_TRUE(controller->encData.empty());
    EXPECT_EQ(bus.Count<ShowLevelLoadingEvent>(), 0u);
    EXPECT_EQ(bus.Count<LoadSceneEvent>(), 0u);
}

TEST_F(GameControllerTest, TheKeyComesFromANineByteSecret) {
    struct Case {
        const char* secret;
        int32_t seed1;
        int32_t seed2;
        size_t length;
    };
    // The nine bytes hold two 32-bit seeds and one length byte, 4 + 4 + 1. The second case asks
    // for the shortest key allowed, a single byte.
    for (const Case c : {Case{kSecret, 0x04030201, -1, 5}, Case{"EAAAACAAAAAB", 16, 32, 1}}) {
        SCOPED_TRACE(c.secret);
        Join({Player(0)}, 0, c.secret);
        // The expected key is built here independently: the generator is seeded with both seeds,
        // and each key byte is its next draw below 256. Both ends of the connection can derive the
        // same key only if the seed order and the draws agree.
        Random1 expected(c.seed1, c.seed2);
        std::vector<uint8_t> key(c.length);
        for (auto& byte : key) byte = static_cast<uint8_t>(expected.Next(256));
        EXPECT_EQ(controller->encData, key);
    }
    EXPECT_FALSE(log.Contains("secret with 9 bytes expected!"));
}

TEST_F(GameControllerTest, AnyOtherSecretGivesARandomKeyOf128BytesAndALogLine) {
    // By their base64 length the first two secrets carry 8 and 10 bytes, one on either side of the
    // required 9. The other two are empty and not base64 at all, and they must take the same path
    // instead of throwing.
    for (const char* secret : {"AAAAAAAAAAA=", "AAAAAAAAAAAAAA==", "", "not base64!!"}) {
        SCOPED_TRACE(secret);
        log.Clear();
        Join({Player(0)}, 0, secret);
        EXPECT_EQ(controller->encData.size(), 128u);
        EXPECT_EQ(log.CountContaining("secret with 9 bytes expected!"), 1u);
    }
    const auto previous = controller->encData;
    Join({Player(0)}, 0, "");
    EXPECT_NE(controller->encData, previous);  // drawn afresh, not a fixed fallback
}

TEST_F(GameControllerTest, ANineByteSecretWithKeyLengthZeroIsBrokenToo) {
    // Seeds 16 and 32, length byte 0: such a key would leave every datagram in the clear.
    Join({Player(0)}, 0, "EAAAACAAAAAA");
    EXPECT_EQ(controller->encData.size(), 128u);
    EXPECT_EQ(log.CountContaining("secret with a key length of 1 to 255 expected!"), 1u);
    EXPECT_FALSE(log.Contains("secret with 9 bytes expected!"));
    // This is the key that would result if the fallback replaced only the length and kept the
    // secret's seeds. The comparison shows that the seeds are drawn anew too.
    Random1 fromTheSecretsSeeds(16, 32);
    std::vector<uint8_t> notTheFallback(128);
    for (auto& byte : notTheFallback) byte = static_cast<uint8_t>(fromTheSecretsSeeds.Next(256));
    EXPECT_NE(controller->encData, notTheFallback);
}

TEST_F(GameControllerTest, AFallbackDrawOfExactlyOneSeedsTheKeyWithTheTopSeed) {
    // This seed makes the engine's first draw exactly 1.0; the second is an ordinary one.
    constexpr uint32_t kFirstDrawIsOne = 14784396;
    engine::Random::InitState(kFirstDrawIsOne);
    // The test depends on this draw. If the engine's generator changed, the assertion would stop
    // here instead of letting the rest pass or fail for another reason.
    ASSERT_EQ(engine::Random::value(), 1.0f);
    const float second = engine::Random::value();

    // The generator is set back so that the join sees the same two draws. Any other draw between
    // this line and the key would shift them and break the comparison.
    engine::Random::InitState(kFirstDrawIsOne);
    Join({Player(0)}, 0, "");
    // The first draw gives the first seed and the second draw the other one. A draw of exactly 1.0
    // must end at the largest int32_t, because scaling it to 2^31 would no longer fit.
    Random1 expected(std::numeric_limits<int32_t>::max(), SeedFromDraw(second));
    std::vector<uint8_t> key(128);
    for (auto& byte : key) byte = static_cast<uint8_t>(expected.Next(256));
    EXPECT_EQ(controller->encData, key);
}

// --- countdown and start ---

TEST_F(GameControllerTest, CountdownStepsAtMostOncePerUpdateAndOnlyWhileTickIsZero) {
    struct Step {
        int32_t tick;
        int32_t duration;
    };
    struct Case {
        const char* name;
        std::vector<Step> updates;
        std::vector<int32_t> counts;
    };
    // The duration is in milliseconds and negative before the start. Count n is due once the
    // duration reaches -1000 * n, so 5 comes at -5000 and not at -5001, and 4 is not yet due at
    // -4001. When updates arrive late, at duration 0, several counts are due at once, but each
    // update releases just one: 5, then 4, then 3.
    const std::vector<Case> cases = {
        {"one per second",
         {{0, -6000}, {0, -5000}, {0, -4000}, {0, -3000}, {0, -2000}, {0, -1000}, {0, 0}},
         {5, 4, 3, 2, 1, 0}},
        {"between the seconds", {{0, -5999}, {0, -5001}, {0, -5000}, {0, -4500}, {0, -4001}}, {5}},
        {"a late update still steps once", {{0, 0}, {0, 0}, {0, 0}}, {5, 4, 3}},
        {"not once the race runs", {{0, -5000}, {1, 20}, {2, 1000}, {3, 2000}}, {5}},
    };
    bus.Watch<CountDownStartedEvent, CountDownEvent>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.Clear();
        // Each join has to set the countdown back to 5, whatever count the case before it ended
        // on.
        Join({Player(0)});
        for (const Step& step : c.updates) World(step.tick, step.duration, {{0, 0.0f}});

        std::vector<int32_t> counts;
        for (const auto& event : bus.All<CountDownEvent>()) counts.push_back(event.Count);
        EXPECT_THAT(counts, ElementsAreArray(c.counts));
        EXPECT_EQ(bus.Count<CountDownStartedEvent>(), c.counts.empty() ? 0u : 1u);
        if (!c.counts.empty()) {
            // The start notice comes before the first count, so a listener can prepare its display
            // before a number arrives.
            EXPECT_LT(bus.IndexOf<CountDownStartedEvent>(), bus.IndexOf<CountDownEvent>());
        }
    }
}

TEST_F(GameControllerTest, TheFirstTickAboveZeroStartsTheRaceOnceAndEveryRunnerIsReported) {
    bus.Watch<GameStartedEvent, PlayerUpdateEvent, UpdateTilePositionEvent>();
    Join({Player(0), Player(1)}, 1);
    Publish(TotalDistanceEvent(500, 60));
    World(0, -3000, {{0, 0.0f}, {1, 0.0f}});
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 2u);  // also during the countdown
    EXPECT_EQ(bus.Count<GameStartedEvent>(), 0u);

    World(1, 20, {{0, 1.0f, 8.0f}, {1, 2.5f, 9.5f}});
    // Runner 0 is left out here, so the three updates report 2 + 2 + 1 = 5 runners.
    World(2, 40, {{1, 3.0f, 9.0f}});
    EXPECT_EQ(bus.Count<GameStartedEvent>(), 1u);

    const auto updates = bus.All<PlayerUpdateEvent>();
    ASSERT_EQ(updates.size(), 5u);
    // Entries 0 and 1 belong to the countdown, so 2 and 3 are the two runners of tick 1, in the
    // order of the update.
    EXPECT_EQ(updates[2].Update->Index, 0);
    EXPECT_EQ(updates[3].Update->Index, 1);
    EXPECT_EQ(updates[3].Update->Position->Z, 2.5f);

    const auto tiles = bus.All<UpdateTilePositionEvent>();  // the local runner only
    // Each of the three updates contains runner 1, the local one, and moves the tiles once. Entry
    // 1 is therefore the update of tick 1.
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[1].Position, 2.5f);
    EXPECT_EQ(tiles[1].Speed, 9.5f);
    EXPECT_EQ(tiles[2].Position, 3.0f);
}

TEST_F(GameControllerTest, RunnersMissingFromAnOnlineRaceHaveLeftOnEveryUpdate) {
    bus.Watch<PlayerLeftEvent>();
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // Three finished races make the join's request go online, zero keep it offline. The count
        // has to be set before Join, because the mode is decided by the request.
        SetRacesFinished(online ? 3 : 0);
        bus.Clear();
        Join({Player(0), Player(1), Player(2)});
        Publish(TotalDistanceEvent(500, 60));
        World(0, -1000, {{0, 0.0f}});       // countdown: nobody has left yet
        World(1, 20, {{0, 1.0f}});          // the start itself: not yet
        // Runner 1 is missing here, and in the next update runners 1 and 2 both are. Departures
        // are not remembered, so runner 1 is reported twice and the list reads 1, 1, 2. A listener
        // must cope with repeated notices for the same runner.
        World(2, 40, {{0, 2.0f}, {2, 2.0f}});
        World(3, 60, {{0, 3.0f}});

        std::vector<int32_t> left;
        for (const auto& event : bus.All<PlayerLeftEvent>()) left.push_back(event.PlayerIndex);
        if (online)
            EXPECT_THAT(left, ElementsAre(1, 1, 2));
        else
            EXPECT_TRUE(left.empty());
    }
}

// --- finishing ---

TEST_F(GameControllerTest, FinishingOrderAndAllFinishedOneUpdateAfterTheLastRunner) {
    bus.Watch<OtherPlayerReachedFinishEvent, PlayerReachedFinishEvent, UpdateFinishedScreenEvent,
              AllPlayersFinishedEvent, ShowFinishedScreenEvent>();
    StartRace({Player(0), Player(1), Player(2)}, 100, 60);

    // The finish lies at 100. Reaching it exactly counts, so runner 1 arrives now, while 99.9
    // further down is still short of it.
    World(2, 40, {{0, 90.0f}, {1, 100.0f}, {2, 80.0f}});
    World(3, 60, {{0, 100.5f}, {1, 104.0f}, {2, 90.0f}});  // 1 again: not appended twice
    // The controller goes on handling world updates after this event; otherwise runner 2 could
    // never be entered as the last arrival.
    Publish(GameFinishedEvent());
    World(4, 80, {{0, 101.0f}, {1, 105.0f}, {2, 99.9f}});
    EXPECT_EQ(bus.Count<AllPlayersFinishedEvent>(), 0u);
    World(5, 100, {{0, 101.0f}, {1, 105.0f}, {2, 100.0f}});
    EXPECT_EQ(bus.Count<AllPlayersFinishedEvent>(), 0u);  // the last runner just arrived
    // The check for a complete field sees the arrivals of earlier updates, so the notice needs one
    // more update after runner 2 came in. The update after that must not repeat it.
    World(6, 120, {{0, 101.0f}, {1, 105.0f}, {2, 101.0f}});
    EXPECT_EQ(bus.Count<AllPlayersFinishedEvent>(), 1u);
    World(7, 140, {{0, 101.0f}, {1, 105.0f}, {2, 102.0f}});
    EXPECT_EQ(bus.Count<AllPlayersFinishedEvent>(), 1u);

    std::vector<int32_t> others;
    for (const auto& event : bus.All<OtherPlayerReachedFinishEvent>()) others.push_back(event.Index);
    EXPECT_THAT(others, ElementsAre(1, 2));

    const auto local = bus.All<PlayerReachedFinishEvent>();
    ASSERT_EQ(local.size(), 1u);
    // Index is the place here, not the runner's index: runner 0 came in second of three.
    EXPECT_EQ(local[0].Index, 2);
    EXPECT_EQ(local[0].Count, 3);

    const auto screens = bus.All<UpdateFinishedScreenEvent>();
    // Only the arrivals of other runners publish this event, here runners 1 and 2; the local
    // arrival publishes ShowFinishedScreenEvent instead. The first list still holds runner 1 alone
    // after the order has grown, so each event carries a list of its own.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_THAT(Indices(*screens[0].FinishedPlayers), ElementsAre(1));
    EXPECT_THAT(Indices(*screens[1].FinishedPlayers), ElementsAre(1, 0, 2));
    EXPECT_EQ(screens[1].PlayerIndex, 0);

    const auto shown = bus.All<ShowFinishedScreenEvent>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(Indices(*shown[0].FinishedPlayers), ElementsAre(1, 0));
}

// The runner spawner corrects an entry when it falls back to another template; the finishing
// order holds the assignment's own entries, so every finished screen shows the entry as it is.
TEST_F(GameControllerTest, TheFinishingOrderShowsChangesMadeToTheAssignmentsEntries) {
    bus.Watch<UpdateFinishedScreenEvent, ShowFinishedScreenEvent>();
    StartRace({Player(0, "HAEBERLE"), Player(1, "PINN")}, 100, 60);
    // The change is made through the controller's own assignment, before runner 0 arrives.
    controller->JoinMatch()->players[0].outfit = "Outfit 2";

    World(2, 40, {{0, 50.0f}, {1, 100.0f}});
    // Runner 1 is already in the finishing order. The new type can show up later only because the
    // order refers to this entry rather than to a copy made on arrival.
    controller->JoinMatch()->players[1].type = "Tamarek";  // after it finished
    World(3, 60, {{0, 100.0f}, {1, 101.0f}});

    const auto screens = bus.All<UpdateFinishedScreenEvent>();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].FinishedPlayers->at(0).type, "Pinn");  // what it was shown stays
    const auto shown = bus.All<ShowFinishedScreenEvent>();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].FinishedPlayers->size(), 2u);
    EXPECT_EQ(shown[0].FinishedPlayers->at(0).type, "Tamarek");
    EXPECT_EQ(shown[0].FinishedPlayers->at(1).type, "Haeberle");
    EXPECT_EQ(shown[0].FinishedPlayers->at(1).outfit, "Outfit 2");
}

TEST_F(GameControllerTest, ANetworkErrorStopsTheClockAndTheWorldUpdates) {
    bus.Watch<CurrentTimeEvent, PlayerUpdateEvent>();
    StartRace({Player(0)}, 500, 60);
    AdvanceClock(seconds(1));
    Publish(NetworkErrorEvent("timeout"));
    // The second before the error gave one clock text. This one would give another if the clock
    // were still running.
    AdvanceClock(seconds(1));
    World(2, 40, {{0, 10.0f}});
    EXPECT_EQ(bus.Count<CurrentTimeEvent>(), 1u);
    EXPECT_EQ(bus.Count<PlayerUpdateEvent>(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OnNetworkError"));
}

// --- every frame ---

TEST_F(GameControllerTest, EveryFramePublishesTheEngineTick) {
    bus.Watch<UpdateEvent>();
    Frames(3);
    const auto ticks = bus.All<UpdateEvent>();
    ASSERT_EQ(ticks.size(), 3u);
    // Time adds up over the frames, three times 0.1 s, while DeltaTime stays the length of one
    // frame.
    EXPECT_FLOAT_EQ(ticks[2].Time, 0.3f);
    EXPECT_FLOAT_EQ(ticks[2].DeltaTime, 0.1f);
}

TEST_F(GameControllerTest, TheClockTextChangesWithTheWholeSecondsAndRollsOverAfterAnHour) {
    bus.Watch<CurrentTimeEvent>();
    StartRace({Player(0)}, 500, 60);
    // These frames advance the engine's time but not the clock that the race time is read from.
    Frames(3);
    EXPECT_EQ(bus.Count<CurrentTimeEvent>(), 0u);  // still second 0

    struct Tick {
        std::chrono::milliseconds at;
        const char* text;  // nullptr: no new text
    };
    // Times are offsets from the start of the race. 999 ms is still second 0 and 1500 ms still
    // second 1, so neither gives a new text. Hours are dropped: 3600 s is minute 60 and shows
    // "00:00", and 3661 s shows "01:01" just as 61 s does.
    const std::vector<Tick> ticks = {
        {std::chrono::milliseconds(999), nullptr}, {seconds(1), "00:01"},       {std::chrono::milliseconds(1500), nullptr},
        {seconds(61), "01:01"},                    {seconds(3599), "59:59"},    {seconds(3600), "00:00"},
        {seconds(3661), "01:01"},
    };
    const auto start = now;
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.at.count());
        bus.Clear();
        // The clock is set from the stored start, so the offsets do not add up. The frame after it
        // is needed because the controller reads the clock once per frame.
        now = start + tick.at;
        Frames(1);
        const auto texts = bus.All<CurrentTimeEvent>();
        if (tick.text == nullptr) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].Time, tick.text);
        }
    }
}

// --- server notices ---

TEST_F(GameControllerTest, ServerNoticesWaitInArrivalOrder) {
    EXPECT_FALSE(controller->IsServerInfoAvailable());
    // An empty queue gives an empty optional, so a caller may ask without checking first.
    EXPECT_FALSE(controller->GetServerInfo().has_value());
    Publish(ServerInfoEvent("Maintenance at six", 4, "t1"));
    Publish(ServerInfoEvent("New level", 5, "t2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OnServerInfo: Maintenance at six"));

    ASSERT_TRUE(controller->IsServerInfoAvailable());
    // Each call removes the oldest notice, so the next line already reads the second one. A caller
    // that needs several fields of one notice has to keep the returned value.
    EXPECT_EQ(controller->GetServerInfo()->Sequence, 4);
    EXPECT_EQ(controller->GetServerInfo()->Message, "New level");
    EXPECT_FALSE(controller->IsServerInfoAvailable());
}

}  // namespace
}  // namespace match_test
