/*
 * CalculateTime turns the game clock into a time within the current pass, and the derived classes
 * feed that to the easing together with the start value caught by CaptureStart. They write to the
 * transform only when it returns true.
 */
#include "game/presentation/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace rampion {

bool TweenBase::CalculateTime() {
    if (!tweenActive) return false;
    // Written as a negation so that a NaN duration is caught along with zero and negative ones,
    // before the division below.
    if (!(duration > 0.0f)) {
        // No pass could ever end; a scene mistake, reported once and then left alone.
        engine::log::Warning(TypeName() + " on '" + name() + "' has no positive duration and stays where it is");
        tweenActive = false;
        return false;
    }
    const float elapsed = engine::Time::time() - startTime + delay;
    int passes = static_cast<int>(elapsed / duration);  // truncated towards zero
    if (passes > lastMultiple) {
        lastMultiple = passes;
        if (tweenType == TweenType::once) tweenActive = false;
        tweenBack = !tweenBack;
    } else {
        passes = lastMultiple;
    }
    time = elapsed - static_cast<float>(passes) * duration;
    // With a duration of 2 and 3.5 seconds elapsed, one pass is complete and the time is 1.5;
    // running backwards turns that into 0.5.
    if (tweenType == TweenType::pingPong && tweenBack) time = duration - time;
    return tweenActive;
}

// Whichever of OnEnable and Start runs last decides the clock and the start value.
void TweenBase::Restart() {
    startTime = engine::Time::time();
    CaptureStart();
}

void TweenBase::OnEnable() { Restart(); }
void TweenBase::Start() { Restart(); }

void TweenPosition::CaptureStart() { startPosition = transform().localPosition; }

void TweenPosition::Update() {
    if (CalculateTime())
        transform().localPosition = EaseEquations::ChangeVector(time, startPosition, tweenPosition, duration, easeType);
}

void TweenRotation::CaptureStart() { startRotation = transform().localEulerAngles(); }

void TweenRotation::Update() {
    if (CalculateTime())
        transform().SetLocalEulerAngles(
            EaseEquations::ChangeVector(time, startRotation, tweenRotation, duration, easeType));
}

}  // namespace rampion
