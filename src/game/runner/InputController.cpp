#include "game/runner/InputController.h"

#include "engine/input/Input.h"
#include "engine/input/InputNames.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/RunnerEvents.h"

namespace rampion {

namespace names = engine::input_names;
using engine::Input;

void InputController::Update() {
    // Steering: the axis never says "released"; the runner treats a frame without a move as
    // neutral, so no InputMoveEndEvent comes from here.
    const float horizontal = Input::GetAxis(names::kHorizontal);
    if (horizontal <= -kMoveThreshold || horizontal >= kMoveThreshold)
        NotificationCenter::Publish(InputMoveEvent(glm::vec2(horizontal, 0.0f)));

    // The vertical axis repeats for as long as it is held; the buttons count once per press.
    const float vertical = Input::GetAxis(names::kVertical);
    if (vertical <= -kVerticalThreshold || Input::GetButtonDown(names::kSlide))
        NotificationCenter::Publish(InputDuckEvent());
    if (vertical >= kVerticalThreshold || Input::GetButtonDown(names::kJump))
        NotificationCenter::Publish(InputJumpEvent());

    if (Input::GetButtonDown(names::kPunch)) NotificationCenter::Publish(InputPunchEvent());

    // A new touch or a click, at most one per frame: on a touch screen the click the system may
    // derive from the touch is the same gesture.
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Began)
        NotificationCenter::Publish(InputTouchEvent());
    else if (Input::GetMouseButtonDown(0))
        NotificationCenter::Publish(InputTouchEvent());

    if (Input::GetButtonDown(names::kCancel)) NotificationCenter::Publish(InputCancelEvent());
}

void InputController::Move(glm::vec2 position) { NotificationCenter::Publish(InputMoveEvent(position)); }

void InputController::MoveEnd() { NotificationCenter::Publish(InputMoveEndEvent()); }

void InputController::Jump() { NotificationCenter::Publish(InputJumpEvent()); }

void InputController::Duck() { NotificationCenter::Publish(InputDuckEvent()); }

void InputController::TouchStart() { punchPressed_ = true; }

void InputController::Press() { punchPressed_ = false; }

void InputController::TouchUp() {
    // The flag stays set: only the next TouchStart or Press decides about the following lift.
    if (punchPressed_) NotificationCenter::Publish(InputPunchEvent());
}

}  // namespace rampion
