/*
 * Keeps a runner's motion in its machine's variables rather than in the states, so a state can be
 * left and re-entered without losing its place. Entering a state made by AddMotion records the
 * motion and its start time, then runs the begin action and asks for the pose. Each update runs
 * the step, moves the body and reports when the time is up. A state made by AddReaction sends the
 * resume event for whatever motion is recorded, and that motion's enter handler recognizes its own
 * name and changes nothing.
 */
#include "content/runner/RunnerMotion.h"

#include <algorithm>

#include "content/runner/RunnerAnimation.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerColliderController.h"

namespace content::runner {

using engine::StateMachine;

namespace {

// AddMotion registers and AddReaction sends the same text, such as "Resume Sliding", so both must
// build it from this prefix.
constexpr const char* kResumePrefix = "Resume ";

// An airborne lift is computed afresh from the elapsed time, so it depends neither on frame rate
// nor on time spent in a reaction. Otherwise the stored lift shrinks step by step: a jump cut
// short at 0.8 m takes 0.08 s to land, and the max stops it at the ground.
void ApplyLift(StateMachine& machine, bool airborne) {
    float lift = machine.GetFloat(kLiftVariable);
    if (airborne)
        lift = JumpLift(MotionElapsed(machine));
    else
        lift = std::max(0.0f, lift - kFallSpeed * engine::Time::deltaTime());
    machine.SetFloat(kLiftVariable, lift);
    if (engine::GameObject* body = machine.GetObject(kBodyVariable)) body->transform().localPosition.y = lift;
}

}  // namespace

void DeclareMotionVariables(StateMachine& machine, engine::GameObject* body) {
    machine.AddString(kMotionVariable);
    machine.AddString(kPreviousMotionVariable);
    machine.AddFloat(kMotionStartedVariable);
    machine.AddFloat(kLiftVariable);
    machine.AddObject(kBodyVariable, body);
    machine.AddString(kPunchSideVariable);
    machine.AddInt(kSpeedBoostsVariable);
}

float MotionElapsed(const StateMachine& machine) {
    return engine::Time::time() - machine.GetFloat(kMotionStartedVariable);
}

float JumpLift(float elapsed) {
    // The parabola is zero at both ends and the factor 4 makes its middle equal kJumpPeak. At
    // 0.175 s, s is 0.25 and the lift 1.2 m; past kJumpSeconds the clamp holds it at 0.
    const float s = std::clamp(elapsed / kJumpSeconds, 0.0f, 1.0f);
    return 4.0f * kJumpPeak * s * (1.0f - s);
}

engine::FsmState& AddMotion(StateMachine& machine, const Motion& motion) {
    engine::FsmState& state = machine.AddState(motion.name);
    state.OnEnter([motion](StateMachine& m) {
        const std::string previous = m.GetString(kMotionVariable);
        // Back from a reaction: the motion carries on where it stood.
        if (previous == motion.name) return;
        m.SetString(kPreviousMotionVariable, previous);
        m.SetString(kMotionVariable, motion.name);
        m.SetFloat(kMotionStartedVariable, engine::Time::time());
        // Whichever motion follows a slide raises the capsule, so a slide cut short is covered
        // too. It comes before begin, which may set the shape anew.
        if (previous == kSlidingState) StandUp(m);
        if (motion.begin) motion.begin(m);
        if (motion.pose) PlayPose(m, motion.pose);
    });
    state.OnUpdate([motion](StateMachine& m) {
        if (motion.step) motion.step(m);
        // The step may have ended the motion; the new one takes over from here.
        if (m.GetString(kMotionVariable) != motion.name) return;
        ApplyLift(m, motion.airborne);
        // Once the time is up, the event is sent on each update until the motion changes.
        if (motion.seconds > 0.0f && MotionElapsed(m) >= motion.seconds) m.SendEvent(kMotionOverEvent);
    });
    machine.AddGlobalTransition(kResumePrefix + std::string(motion.name), motion.name);
    return state;
}

void AddReaction(StateMachine& machine, const std::string& state, const std::string& event, MotionAction record) {
    machine.AddState(state).OnEnter([record](StateMachine& m) {
        if (record) record(m);
        // Queued behind this transition, so the motion is re-entered once this state is complete.
        m.SendEvent(kResumePrefix + m.GetString(kMotionVariable));
    });
    machine.AddGlobalTransition(event, state);
}

void StandUp(StateMachine& machine) {
    if (auto* collider = machine.GetComponent<rampion::PlayerColliderController>()) collider->PlayerIsSliding(false);
}

void LieDown(StateMachine& machine) {
    if (auto* collider = machine.GetComponent<rampion::PlayerColliderController>()) collider->PlayerIsSliding(true);
}

void RecordPunchSide(StateMachine& machine) {
    machine.SetString(kPunchSideVariable, machine.GetBool(rampion::kPlayPunchLeftVariable) ? "Left" : "Right");
}

void CountSpeedBoost(StateMachine& machine) {
    machine.SetInt(kSpeedBoostsVariable, machine.GetInt(kSpeedBoostsVariable) + 1);
}

engine::GameObject* MakeBody(engine::GameObject& root, bool trigger) {
    engine::GameObject* body = engine::GameObject::Create(kBodyChild, &root);
    // The visible model rides on the body, so it rises and falls with it.
    if (engine::GameObject* model = root.FindChildByPath(rampion::kPlayerModelChild)) model->SetParent(body, false);
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->radius = kCapsuleRadius;
    capsule->height = kCapsuleHeight;
    capsule->direction = 1;
    capsule->center = glm::vec3(0.0f, 1.0f, 0.0f);
    capsule->isTrigger = trigger;
    if (root.GetComponent<engine::Rigidbody>() == nullptr) root.AddComponent<engine::Rigidbody>();
    auto* shape = root.AddComponent<rampion::PlayerColliderController>();
    shape->PlayerCollider = capsule;
    return body;
}

}  // namespace content::runner
