// The offline race: one world update per frame, the opponents' commands as events, punches, hits,
// the local runner's catch-up speed and the opponents' finish.
#include <algorithm>
#include "content/track/LevelTrack.h"
#include "engine/physics/Collider.h"
#include "game/track/TileController.h"
#include "opponents/OpponentsFixture.h"

namespace opponents_test {
namespace {

using RaceTest = OfflineRaceTest;

// Publishes the local runner's progress every frame; `follow` puts it beside that opponent.
class LocalRunnerStub : public engine::ComponentOf<LocalRunnerStub> {
public:
    void Update() override {
        const float meter = follow != nullptr ? follow->posZ : fixedMeter;
        NotificationCenter::Publish(CurrentMeterEvent(meter));
        NotificationCenter::Publish(PlayerPositionEvent(glm::vec3(x, 0.0f, 0.0f), gameObject(), nullptr));
    }
    const OtherPlayerSimulator* follow = nullptr;
    float fixedMeter = 0.0f;
    float x = 0.0f;
};

TEST_F(RaceTest, SixSecondsOfCountdownThenOneTickPerUpdate) {
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    bus.Clear();
    Frames(200);  // 6.25 s

    const auto updates = Updates();
    ASSERT_EQ(updates.size(), 200u);
    int32_t previous = -6001;
    int32_t tick = 0;
    for (const auto& update : updates) {
        EXPECT_GE(update->Duration, previous);
        previous = update->Duration;
        if (update->Duration < 1) {
            EXPECT_EQ(update->Tick, 0) << update->Duration;
        } else {
            EXPECT_EQ(update->Tick, ++tick) << update->Duration;
        }
        // Opponents are listed once they run, from the race's start on.
        ASSERT_EQ(update->Players.size(), update->Tick > 1 ? 2u : 1u) << update->Tick;
        EXPECT_EQ(update->Players[0].Index, 0);
    }
    EXPECT_EQ(updates.front()->Duration, -6000 + 31);
    EXPECT_EQ(tick, 8);  // 6.03125 s ... 6.25 s
    std::vector<int32_t> counts;
    for (const CountDownEvent& e : bus.All<CountDownEvent>()) counts.push_back(e.Count);
    EXPECT_EQ(counts, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(bus.Count<GameStartedEvent>(), 1u);
}

struct CommandCase {
    NpcCommandType command;
    int id;
    PlayerEventType event;
    std::optional<std::vector<uint8_t>> payload;
};

// Each of these commands is reported once, and the driver goes back to a None command.
TEST_F(RaceTest, EachJumpDuckStumbleOrHitCommandBecomesOneEvent) {
    const CommandCase cases[] = {
        {NpcCommandType::Jump, 0, PlayerEventType::Jump, std::nullopt},
        {NpcCommandType::Duck, 0, PlayerEventType::Duck, std::nullopt},
        {NpcCommandType::Stumble, 0x01020304, PlayerEventType::Stumble, std::vector<uint8_t>{4, 3, 2, 1}},
        {NpcCommandType::Hit, 0, PlayerEventType::Hit, std::vector<uint8_t>{0}},
    };
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    RunCountdown();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.command)));
        bus.Clear();
        drivers[0]->npcCommand = NpcCommand(c.command, c.id);
        Frames(3);
        const std::vector<Event> events = EventsOf(Updates(), 1, c.event);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Payload, c.payload);
        EXPECT_EQ(events[0].Duration, Updates().front()->Duration);
        ASSERT_TRUE(events[0].Position);
        EXPECT_EQ(events[0].Position->Z, simulator->currentMeter);
        EXPECT_EQ(drivers[0]->npcCommand.type, NpcCommandType::None);
    }
}

// The opponent's view acts on what the simulator reported: the stumble destroys its obstacle,
// the hit names the opponent and its puncher.
TEST_F(RaceTest, TheOpponentsViewActsOnTheReportedStumbleAndHit) {
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    RunCountdown();
    drivers[0]->npcCommand = NpcCommand(NpcCommandType::Stumble, 17);
    Frames(2);
    drivers[0]->npcCommand = NpcCommand(NpcCommandType::Hit, 0);
    Frames(2);
    ASSERT_EQ(bus.Count<DestroyObstacleEvent>(), 1u);
    EXPECT_EQ(bus.All<DestroyObstacleEvent>()[0].ObstacleId, 17);
    ASSERT_EQ(bus.Count<PlayerHitEvent>(), 1u);
    EXPECT_EQ(bus.All<PlayerHitEvent>()[0].IndexOfPlayer, 1);
    EXPECT_EQ(bus.All<PlayerHitEvent>()[0].IndexOfPuncher, 0);
}

// The local runner's speed in each update is the catch-up speed on the foremost opponent's lead
// in the update before.
TEST_F(RaceTest, TheLocalRunnerCatchesUpOnTheForemostOpponent) {
    auto* local = engine::GameObject::Create("Local")->AddComponent<LocalRunnerStub>();
    local->fixedMeter = 0.0f;
    simulator->npcCount = 2;
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    RunCountdown();
    bus.Clear();
    Frames(40);
    const auto updates = Updates();
    ASSERT_EQ(updates.size(), 40u);
    int checked = 0;
    for (size_t i = 1; i < updates.size(); ++i) {
        const PlayerUpdate* before = EntryOf(*updates[i - 1], 1);
        const PlayerUpdate* now = EntryOf(*updates[i], 0);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(now, nullptr);
        const float lead = before->Position->Z - updates[i - 1]->Players[0].Position->Z;
        const float expected = lead > 0.0f ? SpeedController::GetCatchUpSpeed(lead) : SpeedController::levelSpeed;
        EXPECT_EQ(now->Direction->Z, expected) << i;
        if (lead > 6.0f) ++checked;
    }
    EXPECT_GT(checked, 10);
    EXPECT_GT(updates.back()->Players[0].Direction->Z, 25.8f);
}

TEST_F(RaceTest, AnOpponentInRangePunchesTheLocalRunnerOnceItsPauseIsOver) {
    auto* local = engine::GameObject::Create("Local")->AddComponent<LocalRunnerStub>();
    local->x = -0.5f;
    const auto assignment = RequestMatch(3);
    ASSERT_NE(assignment, nullptr);
    ASSERT_EQ(assignment->players.size(), 2u);  // npcCount 1
    LoadLevel(*assignment, 0.5f, 0.5f);
    local->follow = drivers[0];
    RunCountdown();
    bus.Clear();
    Frames(24);  // 0.75 s: one pause of 0.5 s
    const auto updates = Updates();
    const std::vector<Event> punches = EventsOf(updates, 1, PlayerEventType::Punch);
    const std::vector<Event> hits = EventsOf(updates, 0, PlayerEventType::Hit);
    ASSERT_EQ(punches.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(punches[0].Payload, (std::vector<uint8_t>{1}));  // the local runner is on its left
    EXPECT_EQ(hits[0].Payload, (std::vector<uint8_t>{1}));     // hit by opponent 1
    EXPECT_EQ(hits[0].Duration, punches[0].Duration);
    EXPECT_TRUE(serverSpeed->playerHitIsActive);
    EXPECT_EQ(bus.Count<OtherPlayerHitEvent>(), 0u);  // nobody else was punched
}

TEST_F(RaceTest, AnOpponentPunchesAnotherWhenTheLocalRunnerIsOutOfReach) {
    auto* local = engine::GameObject::Create("Local")->AddComponent<LocalRunnerStub>();
    local->fixedMeter = -50.0f;
    simulator->npcCount = 2;
    const auto assignment = RequestMatch(3);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment, 0.5f, 0.5f);
    RunCountdown();
    bus.Clear();
    Frames(24);
    const auto updates = Updates();
    ASSERT_EQ(bus.Count<OtherPlayerHitEvent>(), 1u);
    EXPECT_EQ(bus.All<OtherPlayerHitEvent>()[0].IndexOfPlayer, 2);
    EXPECT_EQ(bus.All<OtherPlayerHitEvent>()[0].IndexOfPuncher, 1);
    EXPECT_EQ(EventsOf(updates, 1, PlayerEventType::Punch).size(), 1u);
    EXPECT_EQ(EventsOf(updates, 2, PlayerEventType::Punch).size(), 0u);  // slowed by the hit
    const std::vector<Event> hits = EventsOf(updates, 2, PlayerEventType::Hit);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Payload, (std::vector<uint8_t>{1}));
    EXPECT_TRUE(EventsOf(updates, 0, PlayerEventType::Hit).empty());
    EXPECT_TRUE(drivers[1]->speedController->playerHitIsActive);
}

TEST_F(RaceTest, NobodyPunchesBeforeThreeRacesAreFinished) {
    auto* local = engine::GameObject::Create("Local")->AddComponent<LocalRunnerStub>();
    const auto assignment = RequestMatch(2);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment, 0.5f, 0.5f);
    local->follow = drivers[0];
    RunCountdown();
    bus.Clear();
    Frames(96);  // 3 s, six pauses
    EXPECT_TRUE(EventsOf(Updates(), 1, PlayerEventType::Punch).empty());
    EXPECT_TRUE(EventsOf(Updates(), 0, PlayerEventType::Hit).empty());
    EXPECT_FALSE(serverSpeed->playerHitIsActive);
}

TEST_F(RaceTest, AFinishedOpponentStopsAndIsNoLongerListed) {
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment, 2.0f, 10.0f, 60);
    RunCountdown();
    Frames(96);  // 3 s at 25 m/s and more: past 60 m
    EXPECT_FALSE(drivers[0]->isRunning);
    const float stopped = drivers[0]->posZ;
    EXPECT_GE(stopped, 60.0f);
    EXPECT_LT(stopped, 61.0f);
    bus.Clear();
    Frames(5);
    EXPECT_EQ(drivers[0]->posZ, stopped);
    for (const auto& update : Updates()) {
        ASSERT_EQ(update->Players.size(), 1u);
        EXPECT_EQ(update->Players[0].Index, 0);
    }
}

// The local runner's stumble and speed buff reach the simulator's model of its speed.
TEST_F(RaceTest, TheLocalRunnersStumbleAndSpeedBuffSetItsSpeed) {
    auto* local = engine::GameObject::Create("Local")->AddComponent<LocalRunnerStub>();
    local->fixedMeter = 1000.0f;  // ahead of everyone: no catching up
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    RunCountdown();
    const auto localSpeed = [this] { return Updates().back()->Players[0].Direction->Z; };
    Publish(PlayerCollectedSpeedBuffEvent(0, glm::vec3(0.0f)));
    Frames(2);
    EXPECT_EQ(localSpeed(), 35.0f);
    Publish(PlayerStumbleEvent(0, glm::vec3(0.0f), 4));
    Frames(2);
    EXPECT_EQ(localSpeed(), 10.0f);
    Frames(36);  // past the stumble's 1.1 s; the buff runs on
    EXPECT_EQ(localSpeed(), 35.0f);
}

// A driver that runs into a speed buff speeds up and tells the opponent's view.
TEST_F(RaceTest, AnOpponentTouchingASpeedBuffIsBuffed) {
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    RunCountdown();
    engine::GameObject* runner = drivers[0]->gameObject();
    runner->AddComponent<engine::BoxCollider>()->isTrigger = true;
    bus.Watch<OtherPlayerCollectedSpeedBuffEvent>();
    auto* buff = engine::GameObject::Create("Speed Buff");
    buff->SetTag(OtherPlayerSimulator::kSpeedBuffTag);
    buff->transform().SetPosition(runner->transform().position());
    buff->AddComponent<engine::BoxCollider>()->isTrigger = true;
    Frames(2);
    ASSERT_EQ(bus.Count<OtherPlayerCollectedSpeedBuffEvent>(), 1u);
    EXPECT_EQ(bus.All<OtherPlayerCollectedSpeedBuffEvent>()[0].PlayerIndex, 1);
    EXPECT_TRUE(drivers[0]->speedController->speedBuffIsActive);
    EXPECT_GE(drivers[0]->speed, 35.0f);
}

// On the level's generated track an opponent has a command list of its own, one command per
// tile, and jumps and ducks exactly where its list says, from the second tile to the finish.
TEST_F(RaceTest, OnAGeneratedTrackOpponentsJumpAndDuckWhereTheirCommandsSay) {
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    content::BuildLevelTrack(simulator->sceneName);
    LoadLevel(*assignment, 2.0f, 10.0f, 0);
    ASSERT_EQ(controller->TotalMeters(), 900);
    for (int i = 0; i < 2000 && (drivers[0]->isRunning || bus.Count<GameStartedEvent>() == 0); ++i) Frames(1);
    ASSERT_FALSE(drivers[0]->isRunning);

    const auto count = [](const std::vector<NpcCommand>& list, NpcCommandType type) {
        return static_cast<size_t>(std::count_if(list.begin() + 1, list.end(),
                                                 [type](const NpcCommand& c) { return c.type == type; }));
    };
    const std::vector<NpcCommand>& list = drivers[0]->npcCommandList;
    ASSERT_EQ(list.size(), 31u);
    EXPECT_GT(count(list, NpcCommandType::Jump) + count(list, NpcCommandType::Duck), 0u);
    EXPECT_EQ(EventsOf(Updates(), 1, PlayerEventType::Jump).size(), count(list, NpcCommandType::Jump));
    EXPECT_EQ(EventsOf(Updates(), 1, PlayerEventType::Duck).size(), count(list, NpcCommandType::Duck));
    // The next opponent to ask would get another list.
    auto* track = engine().FindObjectOfType<TileController>();
    ASSERT_NE(track, nullptr);
    const std::vector<NpcCommand> next = track->GenerateNpcCommandList();
    ASSERT_EQ(next.size(), list.size());
    bool differ = false;
    for (size_t i = 0; i < list.size(); ++i)
        differ = differ || list[i].type != next[i].type || list[i].position != next[i].position;
    EXPECT_TRUE(differ);
    EXPECT_FALSE(log.Contains("No NPC commands"));
}

TEST_F(RaceTest, TheMenuEndsTheUpdates) {
    const auto assignment = RequestMatch(0);
    ASSERT_NE(assignment, nullptr);
    LoadLevel(*assignment);
    Frames(3);
    Publish(SceneLoadedEvent("Menue"));
    bus.Clear();
    Frames(3);
    EXPECT_EQ(bus.Count<WorldUpdateEvent>(), 0u);
}

}  // namespace
}  // namespace opponents_test
