// The runner's bridge between the game and its movement machine: what Player sends and writes,
// what it publishes for the statuses the machine reports, punch pacing, hits from the server,
// pick-ups and the ground below. The machine here is a spy that counts the events it is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/foundation/events/NetworkEvents.h"
#include "runner/RunnerTestSupport.h"
#include "shared/net/ProtocolRecords.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::StateMachine;
using rampion::NotificationCenter;
using rampion::Player;
using rampion::PlayerMovementStatus;

namespace {

const std::vector<std::string>& SpiedEvents() {
    static const std::vector<std::string> events = {
        rampion::kStickMovedEvent,         rampion::kStickReleasedEvent,        rampion::kJumpButtonPressedEvent,
        rampion::kDuckButtonPressedEvent,  rampion::kPunchButtonPressedEvent,   rampion::kPlayerCollidedEvent,
        rampion::kPlayerCollidedSpeedEvent, rampion::kPlayerCollidedMagnetEvent, rampion::kPlayerHitFsmEvent,
        rampion::kCountdownStartsEvent,    rampion::kGameStartsEvent,           rampion::kFinishedLineReachedEvent,
        rampion::kPlayerFinishedLineReachedEvent,
    };
    return events;
}

// A "Player Input Controller" that enters a state named after each event it is sent and keeps
// the events in order in its "Journal".
StateMachine* AddSpyMachine(GameObject& runner) {
    auto* m = runner.AddComponent<StateMachine>(rampion::kPlayerInputControllerFsm);
    m->AddVector3(rampion::kPlayerPositionVariable);
    m->AddFloat(rampion::kPlayerMovementDirectionVariable);
    m->AddBool(rampion::kPlayPunchLeftVariable);
    m->AddString("Journal");
    m->AddState("Waiting");
    for (const std::string& event : SpiedEvents()) {
        m->AddState(event).OnEnter([event](StateMachine& machine) {
            machine.SetString("Journal", machine.GetString("Journal") + event + ";");
        });
        m->AddGlobalTransition(event, event);
    }
    return m;
}

int Sent(const StateMachine& m, const std::string& event) {
    const std::string journal = m.GetString("Journal");
    int count = 0;
    for (size_t at = journal.find(event + ";"); at != std::string::npos; at = journal.find(event + ";", at + 1))
        ++count;
    return count;
}

class PlayerBridgeTest : public testing_support::EngineTest {
protected:
    explicit PlayerBridgeTest(float dt = 1.0f / 16.0f) : EngineTest(dt) {}

    void SetUp() override {
        runner = GameObject::Create("Player");
        GameObject::Create(rampion::kPlayerModelChild, runner);
        auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->center = {0.0f, 1.0f, 0.0f};
        player = runner->AddComponent<Player>();
        player->index = 2;
        spy = AddSpyMachine(*runner);
        Frames(1);
    }

    void Publish(const rampion::Notification& message) { NotificationCenter::Publish(message); }

    static std::shared_ptr<rampion::PlayerUpdate> HitUpdate(int index, int stamp,
                                                            std::optional<std::vector<uint8_t>> payload) {
        auto update = std::make_shared<rampion::PlayerUpdate>();
        update->Index = index;
        rampion::Event hit;
        hit.Type = rampion::PlayerEventType::Hit;
        hit.Duration = stamp;
        hit.Payload = std::move(payload);
        rampion::Event jump;  // other kinds in the same update are not hits
        jump.Type = rampion::PlayerEventType::Jump;
        jump.Duration = stamp + 1000;
        update->Events = {jump, hit};
        return update;
    }

    runner_test::RunnerMessages messages;
    engine::LogCapture log;
    GameObject* runner = nullptr;
    Player* player = nullptr;
    StateMachine* spy = nullptr;
};

TEST_F(PlayerBridgeTest, PunchesArePacedAndNotAllowedInTheFirstSecondOrWhileStumbling) {
    Publish(rampion::GameStartedEvent());
    const float start = engine::Time::time();
    // (seconds after the start, punch produced)
    const std::vector<std::pair<float, bool>> inputs = {
        {0.5f, false},  // the race's first second
        {1.0f, true},  {1.5f, false},  // 0.5 s after the last punch
        {2.0f, true},  // 1.0 s after it
        {2.9375f, false}, {3.0f, true},
    };
    int expected = 0;
    for (const auto& [at, produced] : inputs) {
        while (engine::Time::time() < start + at) Frames(1);
        ASSERT_EQ(engine::Time::time(), start + at);
        Publish(rampion::InputPunchEvent());
        if (produced) ++expected;
        EXPECT_EQ(messages.punches, expected) << "punch at +" << at << " s";
    }

    Frames(32);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);
    Publish(rampion::InputPunchEvent());
    EXPECT_EQ(messages.punches, expected) << "no punch while stumbling";
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Running);
    Publish(rampion::InputPunchEvent());
    EXPECT_EQ(messages.punches, expected + 1);

    // The spawner's answer sets the side, then the machine hears the punch.
    Publish(rampion::PlayerPunchDirectionEvent(glm::vec3(0.0f), true));
    EXPECT_TRUE(spy->GetBool(rampion::kPlayPunchLeftVariable));
    Publish(rampion::PlayerPunchDirectionEvent(glm::vec3(0.0f), false));
    EXPECT_FALSE(spy->GetBool(rampion::kPlayPunchLeftVariable));
    EXPECT_EQ(Sent(*spy, rampion::kPunchButtonPressedEvent), 2);
}

TEST_F(PlayerBridgeTest, StatusesBecomeTheRunnersEventsAndAStumbleNamesTheLastObstacleOnce) {
    runner->transform().localPosition = {2.4f, 0.0f, 0.0f};
    GameObject* obstacle = runner_test::MakeObstacle(7, 20.0f, 0.0f, 1.0f);
    GameObject* piece = GameObject::Create("Piece", obstacle);  // a collider of the obstacle's, below it
    GameObject* scenery = GameObject::Create("Scenery");        // no obstacle number

    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);  // nothing run into
    player->ObstacleHit(obstacle);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);  // consumed by the last one
    player->ObstacleHit(piece);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);
    player->ObstacleHit(obstacle);
    player->ObstacleHit(scenery);  // the latest report wins, and it names no obstacle
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);

    std::vector<int> ids;
    for (const auto& stumble : messages.stumbles) {
        ids.push_back(stumble.ObstacleId);
        EXPECT_EQ(stumble.PlayerIndex, 2);
        EXPECT_EQ(stumble.Position, glm::vec3(2.4f, 0.0f, 0.0f));
    }
    EXPECT_EQ(ids, (std::vector<int>{-1, 7, -1, 7, -1}));

    player->PlayerMovementStatusChanged(PlayerMovementStatus::Sliding);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Jumping);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Running);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Syncing);
    ASSERT_EQ(messages.ducks.size(), 1u);
    EXPECT_EQ(messages.ducks[0].PlayerIndex, 2);
    EXPECT_EQ(messages.ducks[0].Position, glm::vec3(2.4f, 0.0f, 0.0f));
    EXPECT_EQ(messages.jumps, (std::vector<glm::vec3>{{2.4f, 0.0f, 0.0f}}));
    EXPECT_EQ(messages.stumbles.size(), 5u);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Syncing);

    // An obstacle destroyed before the stumble names none.
    player->ObstacleHit(obstacle);
    engine::Destroy(obstacle);
    Frames(1);
    player->PlayerMovementStatusChanged(PlayerMovementStatus::Stumbling);
    EXPECT_EQ(messages.stumbles.back().ObstacleId, -1);
}

TEST_F(PlayerBridgeTest, AServerHitActsOnceHoweverOftenItIsRepeated) {
    const auto hit = HitUpdate(2, 4000, std::vector<uint8_t>{3});
    for (int i = 0; i < 3; ++i) Publish(rampion::PlayerUpdateEvent(hit));
    Publish(rampion::PlayerUpdateEvent(HitUpdate(2, 3500, std::vector<uint8_t>{1})));  // older
    Publish(rampion::PlayerUpdateEvent(HitUpdate(1, 9000, std::vector<uint8_t>{2})));  // another runner's
    EXPECT_EQ(Sent(*spy, rampion::kPlayerHitFsmEvent), 1);
    EXPECT_EQ(messages.hits, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(player->lastHitDuration, 4000);
    // Its own hit tells the voices this runner was hit.
    EXPECT_EQ(messages.otherHit, std::vector<int>{2});
    EXPECT_TRUE(messages.hitOther.empty());

    // Without a payload the puncher is 0, with a warning; a new race starts the stamps afresh.
    Publish(rampion::PlayerUpdateEvent(HitUpdate(2, 5000, std::nullopt)));
    Publish(rampion::PlayerUpdateEvent(HitUpdate(2, 6000, std::vector<uint8_t>{})));
    EXPECT_EQ(log.CountContaining("payload is empty"), 2u);
    Publish(rampion::GameStartedEvent());
    Publish(rampion::PlayerUpdateEvent(hit));
    EXPECT_EQ(Sent(*spy, rampion::kPlayerHitFsmEvent), 4);
    EXPECT_EQ(messages.hits, (std::vector<std::pair<int, int>>{{2, 3}, {2, 0}, {2, 0}, {2, 3}}));
}

TEST_F(PlayerBridgeTest, HitsBetweenOtherRunnersTellWhoPunchedAndWhoWasHit) {
    Publish(rampion::PlayerHitEvent(0, 2));  // this runner landed a punch
    Publish(rampion::PlayerHitEvent(1, 0));  // nothing to do with this runner
    Publish(rampion::PlayerHitEvent(2, 2));  // both at once
    EXPECT_EQ(messages.hitOther, (std::vector<int>{2, 2}));
    EXPECT_EQ(messages.otherHit, std::vector<int>{2});
}

TEST_F(PlayerBridgeTest, PickupsAreSortedByTag) {
    struct Case {
        std::string tag;
        std::string fsmEvent;  // empty: none
        bool deactivated;
    };
    const std::vector<Case> cases = {
        {rampion::kCollectibleTag, rampion::kPlayerCollidedEvent, true},
        {rampion::kCollectibleSpeedTag, rampion::kPlayerCollidedSpeedEvent, true},
        {rampion::kCollectibleMagnetTag, rampion::kPlayerCollidedMagnetEvent, true},
        {content::kObstacleTag, "", false},
        {"Untagged", "", false},
    };
    runner->transform().localPosition = {2.4f, 0.0f, 0.0f};
    for (const Case& c : cases) {
        GameObject* pickup = runner_test::MakePickup(c.tag, {2.4f, 1.0f, 0.0f});
        Frames(1);
        EXPECT_EQ(!pickup->activeSelf(), c.deactivated) << c.tag;
        if (!c.fsmEvent.empty()) {
            EXPECT_EQ(Sent(*spy, c.fsmEvent), 1) << c.tag;
        }
        pickup->SetActive(false);
    }
    EXPECT_EQ(messages.coins, std::vector<int>{1});
    EXPECT_EQ(messages.speedBuffs, std::vector<int>{2});
    EXPECT_EQ(messages.magnets, std::vector<int>{2});
    EXPECT_EQ(spy->GetString("Journal"), std::string(rampion::kPlayerCollidedEvent) + ";" +
                                             rampion::kPlayerCollidedSpeedEvent + ";" +
                                             rampion::kPlayerCollidedMagnetEvent + ";");

    // A coin pulled in by the magnet counts like one run through; the collectible call counts
    // without telling the machine or touching the object.
    GameObject* pulled = runner_test::MakePickup(rampion::kCollectibleTag, {0.0f, 1.0f, 30.0f});
    Publish(rampion::CoinMovedToPlayerEvent(pulled));
    EXPECT_FALSE(pulled->activeSelf());
    // Reported twice, or reported without a coin, it is not counted again.
    Publish(rampion::CoinMovedToPlayerEvent(pulled));
    Publish(rampion::CoinMovedToPlayerEvent(nullptr));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no coin"));
    GameObject* counted = runner_test::MakePickup(rampion::kCollectibleTag, {0.0f, 1.0f, 40.0f});
    player->PlayerCollectedCollectible(counted);
    EXPECT_TRUE(counted->activeSelf());
    EXPECT_EQ(messages.coins, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Sent(*spy, rampion::kPlayerCollidedEvent), 2);
}

TEST_F(PlayerBridgeTest, RacePhasesReachTheMachineAndANetworkErrorTakesTheRunnerAway) {
    Publish(rampion::CountDownStartedEvent());
    Publish(rampion::GameStartedEvent());
    Publish(rampion::GameFinishedEvent());
    EXPECT_EQ(spy->GetString("Journal"),
              std::string(rampion::kCountdownStartsEvent) + ";" + rampion::kGameStartsEvent + ";" +
                  rampion::kFinishedLineReachedEvent + ";" + rampion::kPlayerFinishedLineReachedEvent + ";");
    Publish(rampion::InputJumpEvent());
    Publish(rampion::InputDuckEvent());
    Publish(rampion::InputMoveEndEvent());
    EXPECT_EQ(Sent(*spy, rampion::kJumpButtonPressedEvent), 1);
    EXPECT_EQ(Sent(*spy, rampion::kDuckButtonPressedEvent), 1);
    EXPECT_EQ(Sent(*spy, rampion::kStickReleasedEvent), 1);

    Publish(rampion::NetworkErrorEvent("lost"));
    EXPECT_FALSE(runner->activeSelf());
}

TEST_F(PlayerBridgeTest, WithoutItsMachineTheRunnerSaysSoAndCarriesOn) {
    GameObject* bare = GameObject::Create("Bare Runner");
    bare->AddComponent<Player>();
    Frames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Player Input Controller"));
    Publish(rampion::InputMoveEvent({1.0f, 0.0f}));
    Publish(rampion::InputJumpEvent());
    Publish(rampion::PlayerPunchDirectionEvent(glm::vec3(0.0f), true));
    Frames(1);
}

class PlayerSteeringTest : public PlayerBridgeTest {
protected:
    PlayerSteeringTest() : PlayerBridgeTest(1.0f / 60.0f) {}
};

TEST_F(PlayerSteeringTest, TheTargetMovesByGainTimesFrameAndStaysOnTheTrack) {
    struct Case {
        float runnerX;
        float input;
        float targetX;
    };
    // 1.0 · 0.3 · 1/60 = 0.005 a frame.
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 0.005f},   {0.0f, -1.0f, -0.005f}, {1.0f, 0.5f, 1.0025f},
        {2.998f, 1.0f, 3.0f},   {-2.999f, -1.0f, -3.0f}, {3.5f, 0.0f, 3.0f},
    };
    for (const Case& c : cases) {
        runner->transform().localPosition = {c.runnerX, 0.5f, 0.0f};
        Publish(rampion::InputMoveEvent({c.input, 0.0f}));
        const glm::vec3 target = spy->GetVector3(rampion::kPlayerPositionVariable);
        EXPECT_NEAR(target.x, c.targetX, 1e-6f) << c.runnerX << " steered " << c.input;
        EXPECT_EQ(target.y, 0.5f);
        EXPECT_FLOAT_EQ(spy->GetFloat(rampion::kPlayerMovementDirectionVariable), c.input * 0.2f);
    }
    EXPECT_EQ(Sent(*spy, rampion::kStickMovedEvent), static_cast<int>(cases.size()));

    // Frame after frame the target runs ahead of a runner the machine does not move.
    runner->transform().localPosition = {0.0f, 0.0f, 0.0f};
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        Publish(rampion::InputMoveEvent({1.0f, 0.0f}));
        EXPECT_NEAR(spy->GetVector3(rampion::kPlayerPositionVariable).x - runner->transform().position().x, 0.005f,
                    1e-7f);
    }
}

TEST_F(PlayerSteeringTest, TheRunnerStandsOnTheGroundBelowTheTracksCentreLine) {
    // A narrow raised strip in the middle and a lower one beside it: the centre decides.
    GameObject* middle = runner_test::MakeGround(2.0f);
    middle->GetComponent<engine::BoxCollider>()->size.x = 1.0f;
    GameObject* side = runner_test::MakeGround(0.5f);
    side->transform().localPosition.x = 2.4f;
    side->GetComponent<engine::BoxCollider>()->size.x = 1.0f;
    runner->transform().localPosition = {2.4f, 7.0f, 0.0f};
    Frames(2);
    EXPECT_EQ(runner->transform().position(), glm::vec3(2.4f, 2.0f, 0.0f));
    ASSERT_FALSE(messages.positions.empty());
    const rampion::PlayerPositionEvent& last = messages.positions.back();
    EXPECT_EQ(last.Position, glm::vec3(2.4f, 2.0f, 0.0f));
    EXPECT_EQ(last.CurrentPlayer, runner);
    EXPECT_EQ(last.CurrentPlayerModel, &runner->FindChildByPath(rampion::kPlayerModelChild)->transform());

    // The race's probe starts lower: ground above it is not found, and nothing is published.
    Publish(rampion::TileDefaultEvent(1.0f, 25.0f, 1.5f, 5.0f));
    EXPECT_EQ(player->maxHeightLevel2, 2.0f);
    const size_t published = messages.positions.size();
    Frames(3);
    EXPECT_EQ(messages.positions.size(), published);
    EXPECT_EQ(runner->transform().position(), glm::vec3(2.4f, 2.0f, 0.0f));
    middle->transform().localPosition.y = -1.0f;  // now within reach: top at -0.75
    Frames(1);
    EXPECT_EQ(runner->transform().position().y, -0.75f);
    EXPECT_EQ(messages.positions.size(), published + 1);

    // A model taken away (a look being swapped) is reported as none, not as freed memory.
    engine::Destroy(runner->FindChildByPath(rampion::kPlayerModelChild));
    Frames(2);
    EXPECT_EQ(messages.positions.back().CurrentPlayerModel, nullptr);
}

}  // namespace
