#pragma once
// The motions the runners' state machines share: the local runner's "Player Input Controller"
// and the opponents' "NPC Controller" jump, slide, stumble, punch and take hits the same way.
//
// A runner is built as
//   root (Rigidbody: it hears the contacts of its body's colliders)
//   └ "Body" (the capsule; lifted by the machine while the runner is in the air)
//     └ "Model" (the visible model)
// The root stays on the ground (the local runner's Player puts it there every frame), so the
// machine lifts the body instead of the root.
//
// Each motion is a state whose timing lives in the machine's variables ("Motion", "Motion
// Started"), not in the state's own clock. That lets a reaction (a coin picked up, the stick let
// go) pass through a state of its own and come back to the motion it interrupted ("Resume
// <motion>") without restarting it. The actions are plain functions and constants: a machine
// copied from a template shares nothing with the template but its definition.
#include <string>

#include "engine/fsm/StateMachine.h"
#include "engine/scene/GameObject.h"
#include "shared/RaceRules.h"

namespace content::runner {

// Children of a runner's root.
inline constexpr const char* kBodyChild = "Body";

// Variables every runner machine has.
inline constexpr const char* kMotionVariable = "Motion";
inline constexpr const char* kMotionStartedVariable = "Motion Started";
inline constexpr const char* kPreviousMotionVariable = "Previous Motion";  // the motion before this one
inline constexpr const char* kLiftVariable = "Lift";
inline constexpr const char* kBodyVariable = "Body";
inline constexpr const char* kPunchSideVariable = "Punch Side";  // "Left" or "Right", for the animation
inline constexpr const char* kSpeedBoostsVariable = "Speed Boosts";

// Motion states.
inline constexpr const char* kIdleState = "Idle";
inline constexpr const char* kCountdownState = "Countdown";
inline constexpr const char* kRunningState = "Running";
inline constexpr const char* kJumpingState = "Jumping";
inline constexpr const char* kSlidingState = "Sliding";
inline constexpr const char* kStumblingState = "Stumbling";
inline constexpr const char* kPunchingState = "Punching";
inline constexpr const char* kHitState = "Hit";
inline constexpr const char* kFinishingState = "Finishing";
inline constexpr const char* kFinishedState = "Finished";

// A motion that has run its time sends this event to itself.
inline constexpr const char* kMotionOverEvent = "Motion Over";

// Timing and shape of the motions.
inline constexpr float kJumpSeconds = 0.7f;
inline constexpr float kJumpPeak = 1.6f;  // the body's lift at the top of a jump, meters
inline constexpr float kSlideSeconds = 0.8f;
inline constexpr float kStumbleSeconds = rampion::race::kStumbleSeconds;
inline constexpr float kPunchSeconds = 0.45f;
inline constexpr float kHitSeconds = 0.6f;
// How fast a body that is not jumping comes back down, meters per second.
inline constexpr float kFallSpeed = 10.0f;
// The runner's capsule.
inline constexpr float kCapsuleRadius = 0.4f;
inline constexpr float kCapsuleHeight = 1.8f;

using MotionAction = void (*)(engine::StateMachine&);

struct Motion {
    const char* name = "";
    // Seconds until the motion sends kMotionOverEvent; 0 for a motion that lasts.
    float seconds = 0.0f;
    // In the air: the body follows the jump's arc; otherwise it settles back to the ground.
    bool airborne = false;
    // When the motion begins (not when it resumes after a reaction).
    MotionAction begin = nullptr;
    // Every frame, before the lift is applied.
    MotionAction step = nullptr;
    // The model's pose for the motion (RunnerAnimation.h), asked for when the motion begins.
    const char* pose = nullptr;
};

// Declares the shared variables; `body` is the object the machine lifts.
void DeclareMotionVariables(engine::StateMachine& machine, engine::GameObject* body);

// Adds the motion's state, and the global "Resume <name>" that brings a reaction back to it.
engine::FsmState& AddMotion(engine::StateMachine& machine, const Motion& motion);

// Adds a reaction: on `event` (from any state) run `record`, then go back to the motion that
// was running.
void AddReaction(engine::StateMachine& machine, const std::string& state, const std::string& event,
                 MotionAction record);

// Seconds since the running motion began.
float MotionElapsed(const engine::StateMachine& machine);
// The lift of a jump `elapsed` seconds after take-off.
float JumpLift(float elapsed);

// Stands the capsule up again (after a slide) through the runner's PlayerColliderController.
void StandUp(engine::StateMachine& machine);
void LieDown(engine::StateMachine& machine);
// Keeps "Punch Side" in step with the punch direction variable.
void RecordPunchSide(engine::StateMachine& machine);
void CountSpeedBoost(engine::StateMachine& machine);

// The capsule of a runner's body, standing, as a trigger or a solid one.
engine::GameObject* MakeBody(engine::GameObject& root, bool trigger);

}  // namespace content::runner
