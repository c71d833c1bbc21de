#include "content/runner/NpcMachine.h"

#include "content/effects/RunnerParticles.h"
#include "content/runner/RunnerAnimation.h"
#include "content/runner/RunnerMotion.h"
#include "game/opponents/OtherPlayer.h"
#include "game/runner/Player.h"

namespace content::runner {

using engine::StateMachine;
using effects::PlayRunnerParticle;
using rampion::ParticleEffect;

namespace {

void BeginNpcRunning(StateMachine& m) {
    if (m.GetString(kPreviousMotionVariable) == kJumpingState) PlayRunnerParticle(m, ParticleEffect::Land);
}

void BeginNpcSliding(StateMachine& m) {
    m.SetFloat(kLiftVariable, 0.0f);
    LieDown(m);
    PlayRunnerParticle(m, ParticleEffect::Slide);
}

void BeginNpcHit(StateMachine& m) { PlayRunnerParticle(m, ParticleEffect::Hit); }

void CountNpcSpeed(StateMachine& m) {
    CountSpeedBoost(m);
    PlayRunnerParticle(m, ParticleEffect::CollectibleSpeed);
}

// The opponent's view says whether it is racing: it stands before the start and, frozen in place,
// once the local runner is over the line; it runs in between.
void KeepPace(StateMachine& m) {
    const auto* view = m.CachedComponent<rampion::OtherPlayer>();
    PlayPose(m, view == nullptr || view->gameStarted ? kAnimRun : kAnimIdle);
}

}  // namespace

StateMachine* AddNpcMachine(engine::GameObject& runner, engine::GameObject* body) {
    auto* m = runner.AddComponent<StateMachine>(kNpcControllerFsm);
    DeclareMotionVariables(*m, body);
    m->AddBool(rampion::kPlayPunchLeftVariable);

    // An opponent does what its updates say, whatever it is doing: every event starts its
    // motion from any state (a motion already running carries on).
    AddMotion(*m, {kRunningState, 0.0f, false, BeginNpcRunning, KeepPace});
    AddMotion(*m, {kJumpingState, kJumpSeconds, true, nullptr, nullptr, kAnimJump}).On(kMotionOverEvent, kRunningState);
    AddMotion(*m, {kSlidingState, kSlideSeconds, false, BeginNpcSliding, nullptr, kAnimSlide}).On(kMotionOverEvent, kRunningState);
    AddMotion(*m, {kStumblingState, kStumbleSeconds, false, BeginNpcHit, nullptr, kAnimStumble}).On(kMotionOverEvent, kRunningState);
    AddMotion(*m, {kPunchingState, kPunchSeconds, false, RecordPunchSide, nullptr, kAnimPunch}).On(kMotionOverEvent, kRunningState);
    AddMotion(*m, {kHitState, kHitSeconds, false, BeginNpcHit, nullptr, kAnimHit}).On(kMotionOverEvent, kRunningState);
    AddMotion(*m, {kFinishedState, 0.0f, false, nullptr, nullptr, kAnimCheer});
    m->AddGlobalTransition(kNpcJumpsEvent, kJumpingState);
    m->AddGlobalTransition(kNpcDucksEvent, kSlidingState);
    m->AddGlobalTransition(kNpcStumblesEvent, kStumblingState);
    m->AddGlobalTransition(kNpcPunchesEvent, kPunchingState);
    m->AddGlobalTransition(kNpcHitEvent, kHitState);
    m->AddGlobalTransition(rampion::kFinishedLineReachedEvent, kFinishedState);
    AddReaction(*m, "Speed Collected", kNpcCollidedSpeedEvent, CountNpcSpeed);
    return m;
}

}  // namespace content::runner
