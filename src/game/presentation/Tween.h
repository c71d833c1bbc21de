#pragma once
// Decorative motion set up in the scene: an object that bobs, swings or turns back and forth, or
// moves once, with one of the easings of EaseEquations. Other code only switches a tween on or off
// (the finish tile's tween starts when the finish is reached; a coin's idle bobbing stops when it
// flies to the runner).
//
// Each pass lasts `duration` seconds. `delay` shifts the phase: a positive delay starts the tween
// that far into its pass. A `once` tween goes inactive at the first frame at which a whole pass
// has elapsed and applies nothing in that frame, so the object stays where the frame before left
// it, just short of the end. Enabling the component again restarts the clock and captures the
// start value afresh, but keeps the pass count and direction, so an ended `once` tween stays ended.
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "game/presentation/EaseEquations.h"

namespace rampion {

enum class TweenType : int { once = 0, loop = 1, pingPong = 2 };

class TweenBase : public engine::ComponentOf<TweenBase> {
public:
    TweenType tweenType = TweenType::once;
    EaseType easeType = EaseType::Linear;
    float duration = 2.0f;
    float delay = 0.0f;

    // Time within the current pass, as fed to the easing.
    float time = 0.0f;
    bool tweenActive = true;
    // Flips at the start of every new pass; a pingPong tween runs backwards while it is set.
    bool tweenBack = false;
    // Whole passes counted so far.
    int lastMultiple = 0;
    // Game time at which the tween last (re)started.
    float startTime = 0.0f;

    // Advances `time` and the pass state to the current game time; returns tweenActive.
    bool CalculateTime();

    void OnEnable() override;
    void Start() override;

protected:
    // Captures the value the tween starts from; called on start and on every enable.
    virtual void CaptureStart() {}

private:
    void Restart();
};

// Moves the object by `tweenPosition` (local coordinates) over each pass.
class TweenPosition : public engine::ComponentOf<TweenPosition, TweenBase> {
public:
    glm::vec3 tweenPosition{0.0f};
    glm::vec3 startPosition{0.0f};

    void Update() override;

protected:
    void CaptureStart() override;
};

// Turns the object by `tweenRotation` (Euler degrees, local) over each pass.
class TweenRotation : public engine::ComponentOf<TweenRotation, TweenBase> {
public:
    glm::vec3 tweenRotation{0.0f};
    glm::vec3 startRotation{0.0f};

    void Update() override;

protected:
    void CaptureStart() override;
};

}  // namespace rampion
