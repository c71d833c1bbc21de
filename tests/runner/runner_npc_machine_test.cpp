// The opponents' "NPC Controller" as the template parts build it: every event of an opponent's
// updates plays its motion, for as long as the local runner's would last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/runner/NpcMachine.h"
#include "content/runner/RunnerMotion.h"
#include "content/runner/RunnerParts.h"
#include "engine/physics/Collider.h"
#include "game/foundation/FsmUtils.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerColliderController.h"
#include "runner/RunnerTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::StateMachine;
namespace parts = content::runner;

namespace {

// Sends events to an opponent's machine and times each motion by counting fixed frames until the
// running state returns. SetUp builds a fresh opponent for each test, and both tests wait for one
// motion to end before starting the next, except where an event in mid-jump is the point. Besides
// the states, the second test follows what the motions change: the body's height, the capsule's
// direction and the punch side.
class NpcMachineTest : public testing_support::EngineTest {
protected:
    NpcMachineTest() : EngineTest(1.0f / 60.0f) {}

    void SetUp() override {
        npc = GameObject::Create("NPC");
        GameObject::Create(rampion::kPlayerModelChild, npc);
        parts::AddNpcParts(*npc);
        Frames(1);
        machine = rampion::FsmUtils::FindFsmOnObject(npc, parts::kNpcControllerFsm);
        // A fatal failure in SetUp keeps the test body from running, so the tests use `machine`
        // without checking it again.
        ASSERT_NE(machine, nullptr);
    }

    // Frames until the machine is running again; how long that took.
    float SecondsUntilRunning() {
        // Gives 0 if the machine is already running. A machine that never returns stops the loop
        // at 600 frames, giving 10 s instead of a hang.
        int frames = 0;
        while (machine->ActiveStateName() != parts::kRunningState && frames < 600) {
            Frames(1);
            ++frames;
        }
        return frames / 60.0f;
    }

    GameObject* npc = nullptr;
    StateMachine* machine = nullptr;
};

TEST_F(NpcMachineTest, EachEventPlaysItsMotionForItsTime) {
    struct Case {
        const char* event;
        const char* state;
        float seconds;
    };
    const std::vector<Case> cases = {
        {parts::kNpcJumpsEvent, parts::kJumpingState, parts::kJumpSeconds},
        {parts::kNpcDucksEvent, parts::kSlidingState, parts::kSlideSeconds},
        {parts::kNpcStumblesEvent, parts::kStumblingState, parts::kStumbleSeconds},
        {parts::kNpcPunchesEvent, parts::kPunchingState, parts::kPunchSeconds},
        {parts::kNpcHitEvent, parts::kHitState, parts::kHitSeconds},
    };
    EXPECT_EQ(machine->ActiveStateName(), parts::kRunningState);
    for (const Case& c : cases) {
        ASSERT_TRUE(machine->SendEvent(c.event)) << c.event;
        EXPECT_EQ(machine->ActiveStateName(), c.state);
        // Whole frames are counted, so a motion's end can fall between two of them; the tolerance
        // is one and a half frames, 0.025 s.
        EXPECT_NEAR(SecondsUntilRunning(), c.seconds, 1.5f / 60.0f) << c.event;
    }
}

TEST_F(NpcMachineTest, MotionsMoveTheBodyAndThePunchTakesItsSide) {
    GameObject* body = npc->FindChildByPath(parts::kBodyChild);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(npc->FindChildByPath("Body/Model"), nullptr);
    auto* capsule = npc->GetComponent<rampion::PlayerColliderController>()->PlayerCollider;
    // Unlike the local runner's capsule, which is a trigger.
    EXPECT_FALSE(capsule->isTrigger);

    machine->SendEvent(parts::kNpcJumpsEvent);
    Frames(21);
    EXPECT_NEAR(body->transform().localPosition.y, parts::kJumpPeak, 0.01f);
    // A speed pick-up in the air shows without cutting the jump short.
    machine->SendEvent(parts::kNpcCollidedSpeedEvent);
    EXPECT_EQ(machine->ActiveStateName(), parts::kJumpingState);
    EXPECT_EQ(machine->GetInt(parts::kSpeedBoostsVariable), 1);
    // 21 frames, 0.35 s, of the jump are already gone. Had the pick-up restarted the jump's time,
    // the wait would be 0.35 s too long, far outside the tolerance.
    EXPECT_NEAR(SecondsUntilRunning(), parts::kJumpSeconds - 21.0f / 60.0f, 1.5f / 60.0f);
    Frames(1);
    EXPECT_EQ(body->transform().localPosition.y, 0.0f);

    machine->SendEvent(parts::kNpcDucksEvent);
    EXPECT_EQ(capsule->direction, 2);
    SecondsUntilRunning();
    EXPECT_EQ(capsule->direction, 1);

    // Left, right, then left again, so that a side kept from the punch before would show in either
    // direction. The side is read straight after the event, so it must be chosen as the punch
    // starts.
    for (bool left : {true, false, true}) {
        machine->SetBool(rampion::kPlayPunchLeftVariable, left);
        machine->SendEvent(parts::kNpcPunchesEvent);
        EXPECT_EQ(machine->GetString(parts::kPunchSideVariable), left ? "Left" : "Right");
        SecondsUntilRunning();
    }

    machine->SendEvent(rampion::kFinishedLineReachedEvent);
    EXPECT_EQ(machine->ActiveStateName(), parts::kFinishedState);
}

}  // namespace
