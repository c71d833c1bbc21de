/*
 * Builds the state machine that moves the local runner sideways and tells its Player what the
 * runner is doing. Each state pairs an entry function, which reports a status and may play a
 * particle, with a per-frame function that takes the steering value. Events choose the next state,
 * while steering becomes a lane number first and a position after that. The functions keep nothing
 * of their own: whatever must last from one frame to the next is in the machine's variables.
 */
#include "content/runner/PlayerInputMachine.h"

#include <algorithm>
#include <cmath>

#include "content/effects/RunnerParticles.h"
#include "content/runner/RunnerAnimation.h"
#include "content/runner/RunnerMotion.h"
#include "content/track/LevelTrack.h"
#include "engine/core/Time.h"
#include "game/runner/Player.h"

namespace content::runner {

using engine::StateMachine;
using rampion::ParticleEffect;
using rampion::PlayerMovementStatus;
using effects::PlayRunnerParticle;

namespace {

void Report(StateMachine& m, PlayerMovementStatus status) {
    // Only changes are reported: a punch or a hit reaction is still running, as far as the
    // runner's public events go.
    if (m.GetInt(kReportedStatusVariable) == static_cast<int>(status)) return;
    // Stored before the player is told, so a report made from inside that call is compared with
    // the new status.
    m.SetInt(kReportedStatusVariable, static_cast<int>(status));
    if (auto* player = m.GetComponent<rampion::Player>()) player->PlayerMovementStatusChanged(status);
}

float LaneX(int lane) { return static_cast<float>(lane) * kLaneWidth; }

// The steering value of this frame's move message, if one came; taking it leaves neutral
// behind, so a frame without a message reads as neutral.
float TakeDirection(StateMachine& m) {
    const float direction = m.GetFloat(rampion::kPlayerMovementDirectionVariable);
    m.SetFloat(rampion::kPlayerMovementDirectionVariable, 0.0f);
    return direction;
}

// Closes in on the lane at constant speed and stops exactly on it. At 60 frames per second a step
// is about 0.233 m: ten steps from the middle reach 2.33, and the eleventh is cut to 2.4.
void MoveTowardsLane(StateMachine& m) {
    engine::Transform& runner = m.transform();
    glm::vec3 position = runner.position();
    const float target = LaneX(m.GetInt(kLaneVariable));
    const float step = kLaneChangeSpeed * engine::Time::deltaTime();
    if (position.x < target)
        position.x = std::min(target, position.x + step);
    else
        position.x = std::max(target, position.x - step);
    runner.SetPosition(position);
}

// A push beyond half deflection changes lanes once; neutral re-arms it. Where the runner cannot
// steer, a push waits (the stick stays armed) until it can.
void Steer(StateMachine& m, bool mayChangeLane) {
    const float direction = TakeDirection(m);
    if (std::fabs(direction) <= kHalfDeflectionDirection) {
        m.SetBool(kStickArmedVariable, true);
    } else if (mayChangeLane && m.GetBool(kStickArmedVariable)) {
        // A push outwards from an outer lane is clamped and changes nothing, yet it still uses up
        // the push: from lane 1, right gives 2, cut back to 1, and the stick must return to
        // neutral before it steers again.
        const int lane = std::clamp(m.GetInt(kLaneVariable) + (direction > 0.0f ? 1 : -1), -1, 1);
        m.SetInt(kLaneVariable, lane);
        m.SetBool(kStickArmedVariable, false);
    }
    MoveTowardsLane(m);
}

void SteerFreely(StateMachine& m) { Steer(m, true); }
// Refuses new lane changes but still finishes one already under way, so a stumble between two
// lanes does not leave the runner there.
void HoldLane(StateMachine& m) { Steer(m, false); }
// Before the start the runner stands where it was lined up.
void Stand(StateMachine& m) {
    // The value is taken even though nobody moves, so a push made and released while waiting does
    // not steer at the start. One still held then changes lanes in the first running frame.
    if (std::fabs(TakeDirection(m)) <= kHalfDeflectionDirection) m.SetBool(kStickArmedVariable, true);
}

void BeginWaiting(StateMachine& m) { Report(m, PlayerMovementStatus::Syncing); }

void BeginRunning(StateMachine& m) {
    const std::string& previous = m.GetString(kPreviousMotionVariable);
    // At the start the runner takes the lane it was lined up nearest to.
    if (previous.empty() || previous == kIdleState || previous == kCountdownState) {
        // Rounds to the nearest lane: x = 1.5 gives 0.63 and so lane 1, while x = -4 gives -2,
        // clamped to -1. Returning from other motions skips this, since a runner halfway through a
        // lane change could be rounded back to the lane it was leaving.
        const int lane = static_cast<int>(std::lround(m.transform().position().x / kLaneWidth));
        m.SetInt(kLaneVariable, std::clamp(lane, -1, 1));
    }
    // A jump cut short by a slide comes back here from the slide, so it plays no landing particle.
    if (previous == kJumpingState) PlayRunnerParticle(m, ParticleEffect::Land);
    Report(m, PlayerMovementStatus::Running);
}

void BeginJumping(StateMachine& m) { Report(m, PlayerMovementStatus::Jumping); }

void BeginSliding(StateMachine& m) {
    // Down at once, even out of a jump: the slide is for getting under something now.
    m.SetFloat(kLiftVariable, 0.0f);
    LieDown(m);
    PlayRunnerParticle(m, ParticleEffect::Slide);
    Report(m, PlayerMovementStatus::Sliding);
}

void BeginStumbling(StateMachine& m) {
    if (auto* player = m.GetComponent<rampion::Player>()) player->ObstacleHit(m.GetObject(kObstacleVariable));
    // Let go only after the player has received it, so the variable does not go on naming an
    // obstacle already dealt with.
    m.SetObject(kObstacleVariable, nullptr);
    PlayRunnerParticle(m, ParticleEffect::Hit);
    Report(m, PlayerMovementStatus::Stumbling);
}

void BeginPunching(StateMachine& m) {
    RecordPunchSide(m);
    Report(m, PlayerMovementStatus::Running);
}

void ReportRunning(StateMachine& m) { Report(m, PlayerMovementStatus::Running); }

void BeginHit(StateMachine& m) {
    PlayRunnerParticle(m, ParticleEffect::Hit);
    // After plain running this reports nothing new; after a jump or slide it tells the player that
    // the motion has ended.
    ReportRunning(m);
}

void CountCoin(StateMachine& m) {
    m.SetInt(kCoinsSeenVariable, m.GetInt(kCoinsSeenVariable) + 1);
    PlayRunnerParticle(m, ParticleEffect::Collectible);
}
void CountMagnet(StateMachine& m) {
    m.SetInt(kMagnetsSeenVariable, m.GetInt(kMagnetsSeenVariable) + 1);
    PlayRunnerParticle(m, ParticleEffect::CollectibleMagnet);
}
void CountSpeed(StateMachine& m) {
    CountSpeedBoost(m);
    PlayRunnerParticle(m, ParticleEffect::CollectibleSpeed);
}
// Drops a steering value not yet taken and arms the stick at once, so a release and a new push
// within one frame still count as two pushes.
void ReleaseStick(StateMachine& m) {
    m.SetFloat(rampion::kPlayerMovementDirectionVariable, 0.0f);
    m.SetBool(kStickArmedVariable, true);
}

}  // namespace

StateMachine* AddPlayerInputMachine(engine::GameObject& runner, engine::GameObject* body) {
    auto* m = runner.AddComponent<StateMachine>(rampion::kPlayerInputControllerFsm);
    DeclareMotionVariables(*m, body);
    m->AddVector3(rampion::kPlayerPositionVariable);
    m->AddFloat(rampion::kPlayerMovementDirectionVariable);
    m->AddBool(rampion::kPlayPunchLeftVariable);
    m->AddInt(kLaneVariable);
    m->AddBool(kStickArmedVariable, true);
    // As long as no status has the value -1, the first report always gets through.
    m->AddInt(kReportedStatusVariable, -1);
    m->AddObject(kObstacleVariable);
    m->AddInt(kCoinsSeenVariable);
    m->AddInt(kMagnetsSeenVariable);

    const char* jump = rampion::kJumpButtonPressedEvent;
    const char* duck = rampion::kDuckButtonPressedEvent;
    const char* punch = rampion::kPunchButtonPressedEvent;
    const char* hit = rampion::kPlayerHitFsmEvent;

    // The start state comes first.
    AddMotion(*m, {kIdleState, 0.0f, false, BeginWaiting, Stand, kAnimIdle})
        .On(rampion::kCountdownStartsEvent, kCountdownState)
        .On(rampion::kGameStartsEvent, kRunningState);
    // The idle state takes the start event too, so a race can begin without a countdown.
    AddMotion(*m, {kCountdownState, 0.0f, false, BeginWaiting, Stand, kAnimIdle}).On(rampion::kGameStartsEvent, kRunningState);

    // States given 0 seconds have no exit for the end of the motion; they last until another event
    // moves them on.
    AddMotion(*m, {kRunningState, 0.0f, false, BeginRunning, SteerFreely, kAnimRun})
        .On(jump, kJumpingState)
        .On(duck, kSlidingState)
        .On(punch, kPunchingState)
        .On(hit, kHitState)
        .On(kObstacleHitEvent, kStumblingState);
    AddMotion(*m, {kJumpingState, kJumpSeconds, true, BeginJumping, SteerFreely, kAnimJump})
        .On(duck, kSlidingState)
        .On(hit, kHitState)
        .On(kObstacleHitEvent, kStumblingState)
        .On(kMotionOverEvent, kRunningState);
    AddMotion(*m, {kSlidingState, kSlideSeconds, false, BeginSliding, SteerFreely, kAnimSlide})
        .On(jump, kJumpingState)
        .On(hit, kHitState)
        .On(kObstacleHitEvent, kStumblingState)
        .On(kMotionOverEvent, kRunningState);
    // Stumbling passes through the obstacle: further contacts are not heard until it is over.
    AddMotion(*m, {kStumblingState, kStumbleSeconds, false, BeginStumbling, HoldLane, kAnimStumble})
        .On(kMotionOverEvent, kRunningState);
    // A second punch press is not listed, so it does not restart the punch.
    AddMotion(*m, {kPunchingState, kPunchSeconds, false, BeginPunching, SteerFreely, kAnimPunch})
        .On(jump, kJumpingState)
        .On(duck, kSlidingState)
        .On(hit, kHitState)
        .On(kObstacleHitEvent, kStumblingState)
        .On(kMotionOverEvent, kRunningState);
    // Jump, duck and further hits are left out: only an obstacle cuts the reaction short.
    AddMotion(*m, {kHitState, kHitSeconds, false, BeginHit, HoldLane, kAnimHit})
        .On(kObstacleHitEvent, kStumblingState)
        .On(kMotionOverEvent, kRunningState);
    // Over the line the runner runs out in its lane, then stands.
    AddMotion(*m, {kFinishingState, 0.0f, false, ReportRunning, HoldLane, kAnimRun})
        .On(rampion::kPlayerFinishedLineReachedEvent, kFinishedState);
    // The state names itself for the finish event, which the global transition below would
    // otherwise answer by sending a standing runner back into the run-out.
    AddMotion(*m, {kFinishedState, 0.0f, false, ReportRunning, HoldLane, kAnimCheer})
        .On(rampion::kFinishedLineReachedEvent, kFinishedState);
    // Global, because the line may be crossed in the middle of a jump, slide or stumble.
    m->AddGlobalTransition(rampion::kFinishedLineReachedEvent, kFinishingState);

    AddReaction(*m, "Stick Released", rampion::kStickReleasedEvent, ReleaseStick);
    AddReaction(*m, "Coin Collected", rampion::kPlayerCollidedEvent, CountCoin);
    AddReaction(*m, "Speed Collected", rampion::kPlayerCollidedSpeedEvent, CountSpeed);
    AddReaction(*m, "Magnet Collected", rampion::kPlayerCollidedMagnetEvent, CountMagnet);

    // The states decide whether a contact counts: those without an entry for this event, such as
    // the two finish states, do not stumble. BeginStumbling reads the obstacle from the variable
    // named here.
    m->AddTriggerEvent(engine::FsmTrigger::Enter, content::kObstacleTag, kObstacleHitEvent, kObstacleVariable);
    return m;
}

}  // namespace content::runner
