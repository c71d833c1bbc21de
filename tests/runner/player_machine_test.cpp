// The local runner's "Player Input Controller" as its template parts build it, driven through
// the bus and the frame loop at 60 frames a second, with obstacles and coins moved towards the
// runner at race speed the way the track moves them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/runner/PlayerInputMachine.h"
#include "engine/physics/Collider.h"
#include "game/foundation/FsmUtils.h"
#include "game/runner/PlayerColliderController.h"
#include "runner/RunnerTestSupport.h"
#include "shared/net/ProtocolRecords.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::StateMachine;
using rampion::NotificationCenter;
using rampion::PlayerMovementStatus;
namespace parts = content::runner;

namespace {

// Metres a second: at 60 frames a second a placed piece comes 25 / 60, about 0.417 m, nearer each
// frame, so one placed 6 m ahead arrives after about 0.24 s.
constexpr float kRaceSpeed = 25.0f;

// One frame's input: a move message with this steering value, or none.
using Stick = std::optional<float>;

// Drives a real runner through published messages and whole frames, then reads back the machine's
// state, the runner's position and the messages recorded on the way. The step is fixed at 1/60 s,
// so durations are measured by counting frames.
class PlayerMachineTest : public testing_support::EngineTest {
protected:
    PlayerMachineTest() : EngineTest(1.0f / 60.0f) {}

    // The ground has to exist first, because NewRunner already runs a frame.
    void SetUp() override {
        runner_test::MakeGround();
        NewRunner();
    }

    // A runner of its own for each case, in the middle lane.
    void NewRunner() {
        // Replacing the runner leaves the old pointers dangling, so runner, player, machine and
        // capsule are all fetched again below. The recorded messages and the placed pieces are not
        // reset and carry over to the next runner.
        if (runner != nullptr) engine::Destroy(runner);
        runner = runner_test::MakeRunner(1);
        player = runner->GetComponent<rampion::Player>();
        Frames(1);
        machine = rampion::FsmUtils::FindFsmOnObject(runner, rampion::kPlayerInputControllerFsm);
        capsule = runner->GetComponent<rampion::PlayerColliderController>()->PlayerCollider;
    }

    // The closing frame goes through Frames and not Run, so pieces already placed would not move
    // during it.
    void StartRace() {
        NotificationCenter::Publish(rampion::CountDownStartedEvent());
        NotificationCenter::Publish(rampion::GameStartedEvent());
        Frames(1);
    }

    // Frames as the race runs them: the frame, then the track moves the pieces towards the runner.
    void Run(int frames, Stick stick = std::nullopt) {
        for (int i = 0; i < frames; ++i) {
            // The stick message goes out before the frame so that this frame acts on it. The
            // pieces move only afterwards, so a piece is first tested exactly where it was placed.
            if (stick) NotificationCenter::Publish(rampion::InputMoveEvent({*stick, 0.0f}));
            Frames(1);
            for (GameObject* piece : track) piece->transform().localPosition.z -= kRaceSpeed * engine::Time::deltaTime();
        }
    }
    // Adding a half rounds to the nearest frame. A product that lands just under a whole number in
    // floating point would otherwise lose a frame to truncation.
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Only pieces handed over here travel with the track. They must outlive the runs that follow,
    // since Run writes to each one; a collected coin is merely deactivated, so it may stay in the
    // list.
    GameObject* Place(GameObject* piece) {
        track.push_back(piece);
        return piece;
    }

    float X() const { return runner->transform().position().x; }
    std::string State() const { return machine->ActiveStateName(); }

    runner_test::RunnerMessages messages;
    GameObject* runner = nullptr;
    rampion::Player* player = nullptr;
    StateMachine* machine = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    std::vector<GameObject*> track;
};

TEST_F(PlayerMachineTest, TheRaceRunsFromCountdownToFinish) {
    EXPECT_EQ(State(), parts::kIdleState);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Syncing);
    // Before the start the runner stands where it was lined up, whatever the stick says.
    runner->transform().localPosition.x = 2.0f;
    // Messages are delivered during Publish, so the new state can be checked without running a
    // frame.
    NotificationCenter::Publish(rampion::CountDownStartedEvent());
    EXPECT_EQ(State(), parts::kCountdownState);
    Run(10, 1.0f);
    EXPECT_EQ(X(), 2.0f);
    NotificationCenter::Publish(rampion::InputJumpEvent());
    EXPECT_EQ(State(), parts::kCountdownState);

    // At the start it takes the lane it stands nearest to.
    NotificationCenter::Publish(rampion::GameStartedEvent());
    EXPECT_EQ(State(), parts::kRunningState);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Running);
    Run(5);
    EXPECT_EQ(X(), parts::kLaneWidth);

    NotificationCenter::Publish(rampion::GameFinishedEvent());
    EXPECT_EQ(State(), parts::kFinishedState);
    Run(5, -1.0f);
    NotificationCenter::Publish(rampion::InputJumpEvent());
    EXPECT_EQ(State(), parts::kFinishedState);
    EXPECT_EQ(X(), parts::kLaneWidth);
    // Covers both presses, the one during the countdown and the one after the finish.
    EXPECT_TRUE(messages.jumps.empty());
}

TEST_F(PlayerMachineTest, APushBeyondHalfDeflectionMovesOneLaneUntilTheStickComesBack) {
    struct Case {
        const char* what;
        std::vector<Stick> frames;
        int lane;
    };
    // An empty stick makes Run send no move message for that frame, which counts as the stick
    // being back in the middle.
    const Stick none;
    const std::vector<Case> cases = {
        {"held right", std::vector<Stick>(30, 1.0f), 1},
        {"half deflection is not beyond it", std::vector<Stick>(30, 0.5f), 0},
        {"just beyond half", std::vector<Stick>(30, -0.55f), -1},
        {"right, a frame without a message, left, again", {1.0f, 1.0f, none, -1.0f, -1.0f, none, -1.0f}, -1},
        {"right, half deflection counts as neutral, left", {1.0f, 0.5f, -1.0f}, 0},
        {"left then straight over to right", {-1.0f, -1.0f, 1.0f, 1.0f, 1.0f}, -1},
        {"twice right stays in the right lane", {1.0f, none, 1.0f}, 1},
    };
    for (const Case& c : cases) {
        NewRunner();
        StartRace();
        // Pushes may come only two frames apart, so a second lane change can be asked for while
        // the first is still under way. The 20 quiet frames that follow give the runner time to
        // settle.
        for (const Stick& stick : c.frames) Run(1, stick);
        Run(20);
        EXPECT_EQ(machine->GetInt(parts::kLaneVariable), c.lane) << c.what;
        // The comparison is exact: the runner has to end on the lane's centre, not merely close to
        // it.
        EXPECT_EQ(X(), static_cast<float>(c.lane) * parts::kLaneWidth) << c.what;
    }
}

TEST_F(PlayerMachineTest, ALaneChangeTakesLessThanAFifthOfASecondAndReleasingRearmsTheStick) {
    StartRace();
    Run(1, -1.0f);
    Run(11, -1.0f);  // 12 frames: 0.2 s
    EXPECT_EQ(X(), -parts::kLaneWidth);
    // Let go and push the other way in the next frame's messages.
    NotificationCenter::Publish(rampion::InputMoveEndEvent());
    // No frame runs between the release and this push, so it is the release message that rearms
    // the stick. Without it, going straight from left to right would be ignored. Holding right for
    // all 12 frames still moves one lane only, from -1 to 0.
    Run(12, 1.0f);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(State(), parts::kRunningState);
}

TEST_F(PlayerMachineTest, AJumpSpendsAboutSevenTenthsOfASecondInTheAirAndClearsAOneMeterBarrier) {
    StartRace();
    // A barrier 1 m high, its near face 8 m ahead: the jump has to carry the body over it.
    Place(runner_test::MakeObstacle(3, 8.0f + kRaceSpeed / 60.0f, 0.0f, 1.0f));
    // Starting one frame's travel further out, the barrier is 8 m away after the first Run. It
    // arrives about a third of a second into the jump, close to the top of the 0.7 s arc.
    NotificationCenter::Publish(rampion::InputJumpEvent());
    EXPECT_EQ(State(), parts::kJumpingState);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Jumping);
    int airborne = 0;
    float peak = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        Run(1);
        if (runner_test::Lift(runner) > 0.0f) ++airborne;
        peak = std::max(peak, runner_test::Lift(runner));
    }
    // 0.7 s is 42 frames, and the tolerance allows two either way. The peak gets a margin too,
    // because lift is sampled once a frame and the true top can fall between two samples.
    EXPECT_NEAR(airborne / 60.0f, 0.7f, 2.0f / 60.0f);
    EXPECT_NEAR(peak, parts::kJumpPeak, 0.01f);
    EXPECT_EQ(State(), parts::kRunningState);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Running);
    EXPECT_EQ(messages.jumps.size(), 1u);
    EXPECT_TRUE(messages.stumbles.empty());

    // Without the jump the same barrier trips the runner.
    Place(runner_test::MakeObstacle(4, 8.0f, 0.0f, 1.0f));
    // Half a second covers 12.5 m, enough for the new barrier to arrive. The first one is already
    // far behind, so the stumble has to name number 4.
    RunSeconds(0.5f);
    ASSERT_EQ(messages.stumbles.size(), 1u);
    EXPECT_EQ(messages.stumbles[0].ObstacleId, 4);
}

TEST_F(PlayerMachineTest, ASlideLaysTheCapsuleDownForEightTenthsOfASecondUnderABar) {
    StartRace();
    Place(runner_test::MakeObstacle(5, 6.0f, 1.2f, 2.6f));
    NotificationCenter::Publish(rampion::InputDuckEvent());
    EXPECT_EQ(State(), parts::kSlidingState);
    // The capsule changes on entering the slide, before any frame runs. Direction 2 lays it along
    // z, the way the track moves, and the bar's underside at 1.2 m then passes above it after
    // about 0.24 s, well within the slide.
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_EQ(capsule->center, glm::vec3(0.0f));
    ASSERT_EQ(messages.ducks.size(), 1u);
    EXPECT_EQ(messages.ducks[0].PlayerIndex, 1);
    int sliding = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Run(1);
        if (State() == parts::kSlidingState) ++sliding;
    }
    EXPECT_NEAR(sliding / 60.0f, 0.8f, 1.5f / 60.0f);
    // Direction and centre must both be restored, or the runner would stay low and pass under the
    // next bar as well.
    EXPECT_EQ(capsule->direction, 1);
    EXPECT_EQ(capsule->center, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(messages.stumbles.empty());

    // Standing, the bar trips the runner.
    Place(runner_test::MakeObstacle(6, 6.0f, 1.2f, 2.6f));
    RunSeconds(0.5f);
    ASSERT_EQ(messages.stumbles.size(), 1u);
    EXPECT_EQ(messages.stumbles[0].ObstacleId, 6);
}

TEST_F(PlayerMachineTest, RunningIntoAnObstacleStumblesOnceThroughItForOnePointOneSeconds) {
    StartRace();
    // Two boxes of one obstacle, and a second obstacle right behind it.
    GameObject* obstacle = Place(runner_test::MakeObstacle(8, 3.0f, 0.0f, 2.6f));
    // This box belongs to obstacle 8 and moves with it, so it needs no Place of its own. It is
    // reached 1 m after the first box, while the runner is already stumbling, and must not report
    // a second stumble.
    auto* second = obstacle->AddComponent<engine::BoxCollider>();
    second->center = {0.0f, 1.3f, 1.0f};
    second->size = {6.0f, 2.6f, 0.5f};
    Place(runner_test::MakeObstacle(9, 5.0f, 0.0f, 2.6f));
    int stumbling = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Run(1);
        if (State() == parts::kStumblingState) ++stumbling;
        // The obstacle is reached after about 0.12 s and this is about 0.35 s in, so the stumble
        // is under way and has most of its 1.1 s left.
        if (frame == 20) {
            EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Stumbling);
            NotificationCenter::Publish(rampion::InputPunchEvent());
            NotificationCenter::Publish(rampion::InputJumpEvent());
            EXPECT_EQ(State(), parts::kStumblingState);
        }
    }
    ASSERT_EQ(messages.stumbles.size(), 1u);
    EXPECT_EQ(messages.stumbles[0].ObstacleId, 8);
    EXPECT_EQ(messages.stumbles[0].PlayerIndex, 1);
    EXPECT_NEAR(stumbling / 60.0f, 1.1f, 1.5f / 60.0f);
    EXPECT_EQ(messages.punches, 0);
    EXPECT_EQ(State(), parts::kRunningState);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Running);
}

TEST_F(PlayerMachineTest, PunchesTakeTheirSideAndServerHitsPlayTheHitReaction) {
    StartRace();
    for (bool left : {true, false}) {
        // This is the answer to a punch, not the button press, so the pacing of presses does not
        // apply and two can follow each other half a second apart.
        NotificationCenter::Publish(rampion::PlayerPunchDirectionEvent(glm::vec3(0.0f), left));
        EXPECT_EQ(State(), parts::kPunchingState);
        EXPECT_EQ(machine->GetString(parts::kPunchSideVariable), left ? "Left" : "Right");
        RunSeconds(0.5f);
        EXPECT_EQ(State(), parts::kRunningState);
    }

    auto update = std::make_shared<rampion::PlayerUpdate>();
    // The index must match the runner's own, or the hit is ignored. Duration serves as the stamp
    // that tells a new hit from a repeated one, and the payload names runner 0 as the puncher.
    update->Index = 1;
    rampion::Event hit;
    hit.Type = rampion::PlayerEventType::Hit;
    hit.Duration = 1200;
    hit.Payload = std::vector<uint8_t>{0};
    update->Events = {hit};
    NotificationCenter::Publish(rampion::PlayerUpdateEvent(update));
    EXPECT_EQ(State(), parts::kHitState);
    // The two waits bracket the reaction: still playing after 33 frames, over after 39, so it
    // lasts between 0.55 and 0.65 s.
    RunSeconds(0.55f);
    EXPECT_EQ(State(), parts::kHitState);
    RunSeconds(0.1f);
    EXPECT_EQ(State(), parts::kRunningState);
    EXPECT_EQ(player->movementStatus, PlayerMovementStatus::Running);
}

TEST_F(PlayerMachineTest, CoinsOfTheLaneAreCollectedWithoutDisturbingAJump) {
    StartRace();
    // A line of coins at standing height and one high over the middle of the jump.
    std::vector<GameObject*> coins;
    for (int i = 0; i < 4; ++i)
        coins.push_back(Place(runner_test::MakePickup(rampion::kCollectibleTag, {0.0f, 1.0f, 2.0f + 2.0f * i})));
    // Same height and distance as the second coin but one lane to the right, so only the sideways
    // gap keeps it from being collected.
    GameObject* aside = Place(runner_test::MakePickup(rampion::kCollectibleTag, {parts::kLaneWidth, 1.0f, 4.0f}));
    RunSeconds(0.5f);
    EXPECT_EQ(messages.coins, (std::vector<int>{1, 2, 3, 4}));
    for (GameObject* coin : coins) EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(aside->activeSelf());

    // At race speed 8.75 m takes 0.35 s, half of the 0.7 s jump, so the coin arrives as the runner
    // is at its highest.
    GameObject* high = Place(runner_test::MakePickup(rampion::kCollectibleTag, {0.0f, 2.6f, 8.75f}));
    NotificationCenter::Publish(rampion::InputJumpEvent());
    std::vector<float> lifts;
    // Thirty frames are 0.5 s: past the coin but before the landing, so the samples cover the arc
    // on both sides of the pick-up.
    for (int frame = 0; frame < 30; ++frame) {
        Run(1);
        lifts.push_back(runner_test::Lift(runner));
    }
    EXPECT_FALSE(high->activeSelf());
    EXPECT_EQ(messages.coins.back(), 5);
    EXPECT_EQ(machine->GetInt(parts::kCoinsSeenVariable), 5);
    // The jump went on along its arc through the pick-up.
    EXPECT_EQ(State(), parts::kJumpingState);
    // The first sample is taken after one frame has run, so index 0 belongs to 1/60 s into the
    // jump.
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_NEAR(lifts[frame], parts::JumpLift((frame + 1) / 60.0f), 1e-4f) << frame;
}

}  // namespace
