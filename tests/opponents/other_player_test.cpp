// The opponent view: events by stamp, the corrected speed, the track's length, the ground, the
// finish and a runner who leaves.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "opponents/OpponentsFixture.h"

namespace opponents_test {
namespace {

class OtherPlayerTest : public testing_support::EngineTest {
protected:
    OtherPlayerTest() : EngineTest(kStep) {
        GameController::ResetForTests();
        engine().CreateScene("Wildwest");
        // The match controller publishes the frame tick and knows the track's length.
        controller = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        controller->SetGameDataSource([this]() -> GameData& { return data; });
        bus.Watch<DestroyObstacleEvent, PlayerHitEvent, OtherPlayerHitPlayerEvent, PlayerHitOtherPlayerEvent,
                  OtherPlayerCurrentMeterEvent>();
    }
    ~OtherPlayerTest() override {
        // The engine goes first, while data, log and bus still exist. Left to the base class, it
        // would be destroyed after these members, although the controller's data source refers to
        // data through this.
        engine_.reset();
        GameController::ResetForTests();
    }

    void Publish(const Notification& message) { NotificationCenter::Publish(message); }

    // An opponent whose "NPC Controller" notes every event it gets (and the punch side).
    OtherPlayer* Opponent(int32_t index, bool withMachine = true) {
        // The name carries the index because the departure test looks runners up by it.
        auto* runner = engine::GameObject::Create("NPC " + std::to_string(index));
        if (withMachine) {
            auto* fsm = runner->AddComponent<engine::StateMachine>(OtherPlayer::kFsmName);
            // The punch handler below reads this flag on entry, so the view has to set the side
            // before it sends the punch event.
            fsm->AddBool(OtherPlayer::kPlayPunchLeft);
            fsm->AddState("Running");
            for (const char* event : {OtherPlayer::kJumps, OtherPlayer::kDucks, OtherPlayer::kStumbles,
                                      OtherPlayer::kPunches, OtherPlayer::kHit, OtherPlayer::kCollidedSpeed,
                                      OtherPlayer::kFinishedLineReached}) {
                // A copy, since the handler outlives the loop and is called long after it.
                const std::string name = event;
                fsm->AddState(name).OnEnter([this, name](engine::StateMachine& m) {
                    const bool punch = name == OtherPlayer::kPunches;
                    journal.push_back(name + (punch ? (m.GetBool(OtherPlayer::kPlayPunchLeft) ? " left" : " right") : ""));
                });
                // The self transition covers the same event arriving twice running, such as jumps
                // stamped 100 and 200; the global one below accepts the event from any state.
                // Together they let each delivered event leave one journal entry.
                fsm->AddState(name).On(name, name);
                fsm->AddGlobalTransition(name, name);
            }
        }
        auto* view = runner->AddComponent<OtherPlayer>();
        view->index = index;
        return view;
    }

    // The race under way with the track's race parameters.
    void StartRace() {
        // A frame first, so that components created before the call have started before the race
        // messages reach them.
        Frames(1);
        Publish(TileDefaultEvent(50.0f, 25.0f, 1.5f, 5.0f));
        Publish(GameStartedEvent());
    }

    // One report as the server would send it: z is the runner's distance along the track in
    // meters, compared with the view's currentMeters to correct its speed. Events may hold several
    // entries, which are handled in one go.
    void Report(int32_t index, float z, std::vector<Event> events = {}, float x = 0.0f) {
        auto entry = std::make_shared<PlayerUpdate>();
        entry->Index = index;
        entry->Position = Vector3(x, 0.0f, z);
        entry->Direction = Vector3(0.0f, 0.0f, 25.0f);
        entry->Events = std::move(events);
        Publish(PlayerUpdateEvent(entry));
    }

    // An event's Duration is used as its time stamp. A payload that is absent (nullopt) and one
    // that is present but empty are different inputs, and both are tested.
    static Event At(PlayerEventType type, int32_t stamp, std::optional<std::vector<uint8_t>> payload = std::nullopt) {
        Event event;
        event.Type = type;
        event.Duration = stamp;
        event.Payload = std::move(payload);
        return event;
    }

    GameData data;
    engine::LogCapture log;
    BusLog bus;
    GameController* controller = nullptr;
};

using Bytes = std::vector<uint8_t>;

// The outer list has one element per update and the inner one holds the events inside that update;
// machineEvents is the whole journal expected afterwards, in order.
struct StampCase {
    const char* name;
    std::vector<std::vector<Event>> updates;
    std::vector<std::string> machineEvents;
};

// An event acts only if its stamp is greater than the last one of its kind, which starts at 0:
// duck 200 after duck 300 is dropped, and so are -500 and 0. Jump and duck keep separate stamps,
// so both act at 200. Punch and speed buff share one, so whichever comes first at 100 blocks the
// other.
TEST_F(OtherPlayerTest, EachEventActsOnceByItsStamp) {
    using T = PlayerEventType;
    const std::string jumps = OtherPlayer::kJumps;
    const std::string ducks = OtherPlayer::kDucks;
    const std::string punches = OtherPlayer::kPunches;
    const std::string speed = OtherPlayer::kCollidedSpeed;
    const std::vector<StampCase> cases = {
        {"one jump repeated in three updates", {{At(T::Jump, 100)}, {At(T::Jump, 100)}, {At(T::Jump, 100)}}, {jumps}},
        {"newer stamps act again", {{At(T::Jump, 100)}, {At(T::Jump, 200), At(T::Duck, 200)}}, {jumps, jumps, ducks}},
        {"an older stamp after a newer one", {{At(T::Duck, 300)}, {At(T::Duck, 200)}}, {ducks}},
        {"a speed buff sharing a punch's stamp", {{At(T::Punch, 100, Bytes{1}), At(T::Speed, 100)}}, {punches + " left"}},
        {"a punch sharing a speed buff's stamp", {{At(T::Speed, 100)}, {At(T::Punch, 100, Bytes{0})}}, {speed}},
        {"punch sides; an empty payload counts as left",
         {{At(T::Punch, 100, Bytes{0})}, {At(T::Punch, 200, Bytes{})}, {At(T::Punch, 300)}},
         {punches + " right", punches + " left", punches + " left"}},
        {"countdown stamps are not newer than none", {{At(T::Jump, -500), At(T::Duck, 0)}}, {}},
        {"collect is ignored", {{At(T::Collect, 100)}}, {}},
    };
    StartRace();
    int32_t index = 1;
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a runner with a new index, so no stamps carry over. Earlier runners stay
        // in the scene but ignore reports for other indices.
        Opponent(index);
        Frames(1);
        journal.clear();
        for (const std::vector<Event>& events : c.updates) {
            Report(index, 0.0f, events);
            Frames(1);
        }
        EXPECT_EQ(journal, c.machineEvents);
        ++index;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "payload is empty"));
}

TEST_F(OtherPlayerTest, StumblesDestroyTheirObstacleAndHitsAreAnnounced) {
    Opponent(1);
    StartRace();
    // The obstacle id is four bytes, lowest first: 0x2A + 0x01 * 256 = 0x012A. The hit's payload
    // is a single byte, the puncher's index.
    Report(1, 0.0f, {At(PlayerEventType::Stumble, 100, Bytes{0x2A, 0x01, 0x00, 0x00})});
    Report(1, 0.0f, {At(PlayerEventType::Hit, 120, Bytes{3})});
    ASSERT_EQ(bus.Count<DestroyObstacleEvent>(), 1u);
    EXPECT_EQ(bus.All<DestroyObstacleEvent>()[0].ObstacleId, 0x012A);
    ASSERT_EQ(bus.Count<PlayerHitEvent>(), 1u);
    EXPECT_EQ(bus.All<PlayerHitEvent>()[0].IndexOfPlayer, 1);
    EXPECT_EQ(bus.All<PlayerHitEvent>()[0].IndexOfPuncher, 3);
    ASSERT_EQ(bus.Count<OtherPlayerHitPlayerEvent>(), 1u);
    EXPECT_EQ(bus.All<OtherPlayerHitPlayerEvent>()[0].PlayerIndex, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{OtherPlayer::kStumbles, OtherPlayer::kHit}));

    // The local runner's punch landing on another runner, thrown by this one.
    Publish(PlayerHitEvent(0, 1));
    ASSERT_EQ(bus.Count<PlayerHitOtherPlayerEvent>(), 1u);
    EXPECT_EQ(bus.All<PlayerHitOtherPlayerEvent>()[0].PlayerIndex, 1);
}

TEST_F(OtherPlayerTest, TheSpeedFollowsTheReportsAndTheMetersStopAtTheTrackLength) {
    // With a length of 60 m the end is soon reached: 100 frames of 1/32 s are 3.125 s, which at
    // only 25 m/s would already be 78 m.
    Publish(TotalDistanceEvent(60, 3));
    OtherPlayer* view = Opponent(1);
    StartRace();
    Report(1, view->currentMeters);
    EXPECT_EQ(view->speed, 25.0f);  // level with the report: exactly the default speed
    Report(1, view->currentMeters + 2.0f);
    EXPECT_EQ(view->speed, 35.0f);

    // The local runner is at 10 m, and an opponent is placed relative to it: at 60 m it stands at
    // z = 60 - 10 = 50.
    Publish(CurrentMeterEvent(10.0f));
    for (int i = 0; i < 100; ++i) {
        Report(1, 1000.0f);
        Frames(1);
    }
    EXPECT_EQ(view->currentMeters, 60.0f);
    // Checks each announced value as well, so the frame that reaches the end may not overshoot it
    // either.
    for (const OtherPlayerCurrentMeterEvent& e : bus.All<OtherPlayerCurrentMeterEvent>()) EXPECT_LE(e.Meter, 60.0f);
    EXPECT_EQ(view->transform().position().z, 50.0f);

    // Without reports for longer than the time-out the runner goes on at the default speed.
    Frames(60);
    EXPECT_EQ(view->speed, 25.0f);
}

TEST_F(OtherPlayerTest, TheRunnerStandsOnTheGroundOrAtTheProbeHeight) {
    auto* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::Layers::NameToLayer("Ground"));
    ground->transform().SetPosition(glm::vec3(0.0f, 1.0f, 0.0f));
    // The box is centred at y = 1 and 2 high, so its top is at 1 + 2 / 2 = 2, where the runner
    // must stand.
    ground->AddComponent<engine::BoxCollider>()->size = glm::vec3(10.0f, 2.0f, 40.0f);
    OtherPlayer* view = Opponent(1);
    Frames(2);
    EXPECT_FLOAT_EQ(view->transform().position().y, 2.0f);

    engine().Destroy(ground);
    // The first value, 50, is the probe height, which becomes the runner's height when there is no
    // ground below.
    Publish(TileDefaultEvent(50.0f, 25.0f, 1.5f, 5.0f));
    Frames(2);
    EXPECT_EQ(view->transform().position().y, 50.0f);
}

TEST_F(OtherPlayerTest, TheFinishIsSignalledAndTheLocalFinishFreezesTheRunner) {
    OtherPlayer* view = Opponent(1);
    StartRace();
    // Ten frames without reports still move the runner, so the later comparison of z starts from a
    // position above 0.
    Frames(10);
    // A finish message for another index must leave this runner's machine alone.
    Publish(OtherPlayerReachedFinishEvent(2));
    EXPECT_TRUE(journal.empty());
    Publish(OtherPlayerReachedFinishEvent(1));
    EXPECT_EQ(journal, (std::vector<std::string>{OtherPlayer::kFinishedLineReached}));
    Publish(GameFinishedEvent());
    const float z = view->transform().position().z;
    EXPECT_GT(z, 0.0f);
    Frames(10);
    EXPECT_EQ(view->transform().position().z, z);
}

TEST_F(OtherPlayerTest, ADepartedRunnerIsRemovedAndTheOthersStay) {
    OtherPlayer* stays = Opponent(1);
    Opponent(2);
    StartRace();
    Publish(PlayerLeftEvent(2));
    Frames(1);
    EXPECT_EQ(engine().Find("NPC 2"), nullptr);
    EXPECT_EQ(engine().Find("NPC 1"), stays->gameObject());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Player Left: NPC 2"));
    const float before = stays->currentMeters;
    // The remaining view must keep advancing, which shows that only the runner named in the
    // message was affected.
    Frames(5);
    EXPECT_GT(stays->currentMeters, before);
}

TEST_F(OtherPlayerTest, WithoutItsStateMachineTheRunnerStillRaces) {
    OtherPlayer* view = Opponent(1, false);
    StartRace();
    // Both events would normally reach the machine, the punch with its side flag too. Without one,
    // the view logs an error and keeps moving.
    Report(1, 0.0f, {At(PlayerEventType::Jump, 100), At(PlayerEventType::Punch, 100, Bytes{1})});
    Frames(5);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NPC Controller"));
    EXPECT_GT(view->currentMeters, 0.0f);
}

}  // namespace
}  // namespace opponents_test
