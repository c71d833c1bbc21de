#include "content/runner/RunnerAnimation.h"

#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/look/RunnerLook.h"
#include "content/runner/RunnerMotion.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/fsm/StateMachine.h"
#include "engine/scene/GameObject.h"

namespace content::runner {
namespace {

using engine::Interpolation;
using engine::Key;
using engine::PropertyClip;

// Angles in degrees about the pivot's own axes, applied z, then x, then y. A positive x turn
// swings a hanging limb back and leans the body forward; a negative one swings a limb forward
// (a leg forward, an arm up in front) and lays the body back. A positive y turn faces the body
// to the right (+x).
constexpr float kArmOut = 8.0f;  // the shoulders' rest tilt away from the body

// One pose: the figure's offset from its rest place, and the turn of each pivot.
struct Pose {
    glm::vec3 figure{0.0f};
    glm::vec3 hips{0.0f};
    glm::vec3 leftArm{0.0f, 0.0f, -kArmOut};
    glm::vec3 rightArm{0.0f, 0.0f, kArmOut};
    glm::vec3 leftLeg{0.0f};
    glm::vec3 rightLeg{0.0f};
};

struct TimedPose {
    float time;
    Pose pose;
};

// A clip from poses in time order. Every clip keys every pivot, so a state that follows another
// takes each limb where it should be rather than leaving it where the last clip put it.
std::shared_ptr<const PropertyClip> ClipOf(const std::vector<TimedPose>& poses, Interpolation interpolation) {
    std::vector<Key<glm::vec3>> figure, hips, leftArm, rightArm, leftLeg, rightLeg;
    for (const TimedPose& key : poses) {
        figure.push_back({key.time, key.pose.figure});
        hips.push_back({key.time, key.pose.hips});
        leftArm.push_back({key.time, key.pose.leftArm});
        rightArm.push_back({key.time, key.pose.rightArm});
        leftLeg.push_back({key.time, key.pose.leftLeg});
        rightLeg.push_back({key.time, key.pose.rightLeg});
    }
    auto clip = std::make_shared<PropertyClip>();
    clip->Position(std::move(figure), interpolation, look::kFigurePivot);
    clip->EulerAngles(std::move(hips), interpolation, look::kHipsPath);
    clip->EulerAngles(std::move(leftArm), interpolation, look::kLeftShoulderPath);
    clip->EulerAngles(std::move(rightArm), interpolation, look::kRightShoulderPath);
    clip->EulerAngles(std::move(leftLeg), interpolation, look::kLeftHipPath);
    clip->EulerAngles(std::move(rightLeg), interpolation, look::kRightHipPath);
    return clip;
}

glm::vec3 Arm(float swing, float spread, bool left) {
    return {swing, 0.0f, left ? -spread : spread};
}

constexpr float kRunSeconds = 0.6f;
constexpr float kIdleSeconds = 2.4f;
constexpr float kCheerSeconds = 0.9f;

// A clear stride: legs and arms swing opposite each other, the body leans into the run and
// lifts a little at each push-off.
std::shared_ptr<const PropertyClip> RunClip() {
    // Seen from behind a swing along the track foreshortens, so it is wide, and the body twists
    // against the arms and the arms swing out a little: that reads from the chase camera.
    const auto stride = [](float side) {
        Pose p;
        p.hips = {10.0f, 8.0f * side, 0.0f};
        p.leftLeg = {-50.0f * side, 0.0f, 0.0f};
        p.rightLeg = {50.0f * side, 0.0f, 0.0f};
        p.leftArm = Arm(60.0f * side, kArmOut + 10.0f, true);
        p.rightArm = Arm(-60.0f * side, kArmOut + 10.0f, false);
        return p;
    };
    const auto passing = [] {
        Pose p;
        p.hips = {10.0f, 0.0f, 0.0f};
        p.figure = {0.0f, 0.1f, 0.0f};
        return p;
    };
    const float q = kRunSeconds / 4.0f;
    return ClipOf({{0.0f, stride(1.0f)}, {q, passing()}, {2.0f * q, stride(-1.0f)}, {3.0f * q, passing()},
                   {4.0f * q, stride(1.0f)}},
                  Interpolation::Linear);
}

// Standing easy: the body breathes and the arms sway a little.
std::shared_ptr<const PropertyClip> IdleClip() {
    Pose out;
    Pose in;
    in.figure = {0.0f, -0.02f, 0.0f};
    in.hips = {3.0f, 0.0f, 0.0f};
    in.leftArm = Arm(5.0f, kArmOut + 4.0f, true);
    in.rightArm = Arm(-5.0f, kArmOut + 4.0f, false);
    return ClipOf({{0.0f, out}, {kIdleSeconds / 2.0f, in}, {kIdleSeconds, out}}, Interpolation::Smooth);
}

// Both arms up and waving, with a little hop.
std::shared_ptr<const PropertyClip> CheerClip() {
    const auto wave = [](float spread, float hop) {
        Pose p;
        p.figure = {0.0f, hop, 0.0f};
        p.hips = {-5.0f, 0.0f, 0.0f};
        p.leftArm = Arm(-165.0f, spread, true);
        p.rightArm = Arm(-165.0f, spread, false);
        return p;
    };
    return ClipOf({{0.0f, wave(15.0f, 0.0f)}, {kCheerSeconds / 2.0f, wave(40.0f, 0.18f)},
                   {kCheerSeconds, wave(15.0f, 0.0f)}},
                  Interpolation::Smooth);
}

// The tuck: knees pulled up (both legs forward), body bent over them, arms forward.
std::shared_ptr<const PropertyClip> JumpClip() {
    Pose tuck;
    tuck.figure = {0.0f, 0.25f, 0.0f};
    tuck.hips = {20.0f, 0.0f, 0.0f};
    tuck.leftLeg = {-80.0f, 0.0f, 0.0f};
    tuck.rightLeg = {-70.0f, 0.0f, 0.0f};
    tuck.leftArm = Arm(-70.0f, 25.0f, true);
    tuck.rightArm = Arm(-70.0f, 25.0f, false);
    Pose landing;
    landing.hips = {10.0f, 0.0f, 0.0f};
    landing.leftLeg = {-20.0f, 0.0f, 0.0f};
    landing.rightLeg = {10.0f, 0.0f, 0.0f};
    landing.leftArm = Arm(-20.0f, 20.0f, true);
    landing.rightArm = Arm(-20.0f, 20.0f, false);
    const float t = kJumpSeconds;
    return ClipOf({{0.0f, Pose{}}, {0.15f * t, tuck}, {0.7f * t, tuck}, {t, landing}}, Interpolation::Smooth);
}

// Low and laid back, legs out in front, arms spread for balance.
std::shared_ptr<const PropertyClip> SlideClip() {
    Pose low;
    low.figure = {0.0f, -0.48f, 0.0f};
    low.hips = {-68.0f, 0.0f, 0.0f};
    low.leftLeg = {-20.0f, 0.0f, 0.0f};
    low.rightLeg = {-28.0f, 0.0f, 0.0f};
    low.leftArm = Arm(35.0f, 60.0f, true);
    low.rightArm = Arm(35.0f, 60.0f, false);
    const float t = kSlideSeconds;
    return ClipOf({{0.0f, Pose{}}, {0.15f * t, low}, {0.8f * t, low}, {t, Pose{}}}, Interpolation::Smooth);
}

// Tripping: the body pitches forward, arms thrown up, legs all over the place, then back.
std::shared_ptr<const PropertyClip> StumbleClip() {
    Pose trip;
    trip.figure = {0.0f, -0.1f, 0.0f};
    trip.hips = {35.0f, 0.0f, 0.0f};
    trip.leftArm = Arm(-160.0f, 20.0f, true);
    trip.rightArm = Arm(-150.0f, 28.0f, false);
    trip.leftLeg = {-25.0f, 0.0f, 0.0f};
    trip.rightLeg = {45.0f, 0.0f, 0.0f};
    Pose flail = trip;
    flail.hips = {20.0f, 0.0f, 8.0f};
    flail.leftArm = Arm(-175.0f, 25.0f, true);
    flail.rightArm = Arm(-170.0f, 18.0f, false);
    flail.leftLeg = {20.0f, 0.0f, 0.0f};
    flail.rightLeg = {-20.0f, 0.0f, 0.0f};
    Pose recover;
    recover.hips = {15.0f, 0.0f, 0.0f};
    recover.leftArm = Arm(-80.0f, 30.0f, true);
    recover.rightArm = Arm(-80.0f, 30.0f, false);
    const float t = kStumbleSeconds;
    return ClipOf({{0.0f, Pose{}}, {0.14f * t, trip}, {0.5f * t, flail}, {0.8f * t, recover}, {t, Pose{}}},
                  Interpolation::Smooth);
}

// A straight punch with the whole arm, the body turned into it; the other arm pulled back.
std::shared_ptr<const PropertyClip> PunchClip(bool left) {
    const float side = left ? -1.0f : 1.0f;
    Pose strike;
    strike.hips = {8.0f, 30.0f * side, 0.0f};
    const glm::vec3 thrust = {-95.0f, 0.0f, 0.0f};
    const glm::vec3 pulled = {40.0f, 0.0f, left ? kArmOut + 10.0f : -kArmOut - 10.0f};
    strike.leftArm = left ? thrust : pulled;
    strike.rightArm = left ? pulled : thrust;
    strike.leftLeg = {-20.0f * -side, 0.0f, 0.0f};
    strike.rightLeg = {20.0f * -side, 0.0f, 0.0f};
    const float t = kPunchSeconds;
    return ClipOf({{0.0f, Pose{}}, {0.25f * t, strike}, {0.6f * t, strike}, {t, Pose{}}}, Interpolation::Smooth);
}

// Struck: the head snaps back, the body reels, the arms fly out.
std::shared_ptr<const PropertyClip> HitClip() {
    Pose reel;
    reel.figure = {0.0f, -0.05f, -0.15f};
    reel.hips = {-30.0f, 0.0f, 10.0f};
    reel.leftArm = Arm(30.0f, 60.0f, true);
    reel.rightArm = Arm(20.0f, 70.0f, false);
    reel.leftLeg = {-25.0f, 0.0f, 0.0f};
    reel.rightLeg = {15.0f, 0.0f, 0.0f};
    const float t = kHitSeconds;
    return ClipOf({{0.0f, Pose{}}, {0.2f * t, reel}, {0.55f * t, reel}, {t, Pose{}}}, Interpolation::Smooth);
}

// Blending one pose into the next, seconds.
constexpr float kCrossFade = 0.1f;

struct OneShot {
    const char* state;
    float seconds;
    std::shared_ptr<const PropertyClip> clip;
};

std::shared_ptr<const engine::AnimatorController> BuildController() {
    engine::AnimatorControllerBuilder builder("Runner");
    builder.AddBool(kPunchLeftParameter);
    builder.AddState(kAnimIdle).Length(kIdleSeconds).Loop().Clip(IdleClip());
    builder.AddState(kAnimRun).Length(kRunSeconds).Loop().Clip(RunClip());
    builder.AddState(kAnimCheer).Length(kCheerSeconds).Loop().Clip(CheerClip());
    for (const char* trigger : {kAnimIdle, kAnimRun, kAnimCheer}) {
        builder.AddTrigger(trigger);
        builder.AddAnyStateTransition(trigger).When(trigger).Duration(kCrossFade);
    }
    const OneShot oneShots[] = {
        {kAnimJump, kJumpSeconds, JumpClip()},          {kAnimSlide, kSlideSeconds, SlideClip()},
        {kAnimStumble, kStumbleSeconds, StumbleClip()}, {kAnimHit, kHitSeconds, HitClip()},
        {kAnimPunchLeft, kPunchSeconds, PunchClip(true)}, {kAnimPunchRight, kPunchSeconds, PunchClip(false)},
    };
    for (const char* trigger : {kAnimJump, kAnimSlide, kAnimStumble, kAnimHit, kAnimPunch}) builder.AddTrigger(trigger);
    for (const OneShot& motion : oneShots) {
        builder.AddState(motion.state).Length(motion.seconds).Clip(motion.clip);
        // A punch or a hit may come again while the last one plays.
        auto into = builder.AddAnyStateTransition(motion.state).Duration(kCrossFade).CanTransitionToSelf();
        if (std::string(motion.state) == kAnimPunchLeft)
            into.When(kAnimPunch).When(kPunchLeftParameter);
        else if (std::string(motion.state) == kAnimPunchRight)
            into.When(kAnimPunch).WhenNot(kPunchLeftParameter);
        else
            into.When(motion.state);
        builder.AddTransition(motion.state, kAnimRun).ExitTime(1.0f).Duration(kCrossFade);
    }
    return builder.Build();
}

constexpr const char* kPoseTriggers[] = {kAnimIdle, kAnimRun,     kAnimCheer, kAnimJump,
                                         kAnimSlide, kAnimStumble, kAnimHit,   kAnimPunch};

bool Lasting(std::string_view trigger) { return trigger == kAnimIdle || trigger == kAnimRun || trigger == kAnimCheer; }

}  // namespace

std::shared_ptr<const engine::AnimatorController> RunnerAnimatorController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = BuildController();
    return controller;
}

void PlayPose(engine::StateMachine& machine, const char* trigger) {
    auto* animator = machine.CachedComponentInChildren<engine::Animator>();
    if (animator == nullptr) return;
    // Every runner clears the other poses every frame: the triggers' places among the parameters
    // are looked up once per controller (all runners share one) instead of by name each time.
    // Per thread, as engines may run side by side; the controller is held so that its address
    // cannot come back as another one's.
    constexpr std::size_t kPoses = std::size(kPoseTriggers);
    struct PosePlaces {
        std::shared_ptr<const engine::AnimatorController> controller;
        std::array<int, kPoses> places{};
    };
    thread_local PosePlaces known;
    if (known.controller != animator->controller()) {
        known.controller = animator->controller();
        for (std::size_t i = 0; i < kPoses; ++i)
            known.places[i] = known.controller ? known.controller->FindParameter(kPoseTriggers[i]) : -1;
    }
    for (std::size_t i = 0; i < kPoses; ++i) {
        if (std::string_view(kPoseTriggers[i]) == trigger) continue;
        // A missing or mistyped one goes by name, for its warning.
        const int place = known.places[i];
        const bool isTrigger = place >= 0 && known.controller->parameters()[static_cast<std::size_t>(place)].type ==
                                                 engine::AnimatorParameterType::Trigger;
        if (isTrigger)
            animator->ResetTrigger(place);
        else
            animator->ResetTrigger(kPoseTriggers[i]);
    }
    if (Lasting(trigger)) {
        const bool blending = animator->IsInTransition();
        if (blending ? animator->NextStateName() == trigger : animator->CurrentStateName() == trigger) return;
    }
    if (std::string_view(trigger) == kAnimPunch)
        animator->SetBool(kPunchLeftParameter, machine.GetString(kPunchSideVariable) == "Left");
    animator->SetTrigger(trigger);
}

}  // namespace content::runner
