#pragma once
// Turns every kind of player input into the game's input messages, so that the runner, the menu
// and the finished screen never learn whether a keyboard, a gamepad, a touch screen or the
// on-screen controls were used.
//
// Every frame it reads the named axes and buttons, the primary touch and mouse button 0, in a
// fixed order: move, duck, jump, punch, touch, cancel. Listeners see the messages of one frame in
// that order (a stick pulled down with Jump pressed ducks, then jumps).
//
// The on-screen controls of a touch screen (a joystick and buttons) call the operations below
// directly instead of going through the named inputs.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace rampion {

class InputController : public engine::ComponentOf<InputController> {
public:
    // Steering below this size is a resting stick, not a move.
    static constexpr float kMoveThreshold = 0.01f;
    // The vertical axis ducks or jumps only past half deflection.
    static constexpr float kVerticalThreshold = 0.5f;

    void Update() override;

    // --- the on-screen controls ---
    // The joystick: its position goes out as it is; MoveEnd when the thumb lets go.
    void Move(glm::vec2 position);
    void MoveEnd();
    void Jump();
    void Duck();
    // The punch area punches on a tap, not on a long press: a touch begins (TouchStart), may turn
    // into a press (Press), and punches when it lifts (TouchUp) only if it stayed a tap.
    void TouchStart();
    void Press();
    void TouchUp();

    // A touch on the punch area began and has not turned into a press.
    bool punchPressed() const { return punchPressed_; }

private:
    bool punchPressed_ = false;
};

}  // namespace rampion
