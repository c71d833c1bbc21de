#pragma once
// A button: clicked by the pointer or a tap, or by Enter, Space or the gamepad's A while it has
// the focus. Not interactable, it ignores all of them.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class Button final : public SelectableOf<Button> {
public:
    UiEvent<> onClick;

    // Runs the click listeners, as a click would (if the button is interactable).
    void Press();

    void OnSubmit() override { Press(); }
    void OnPointerClick(glm::vec2) override { Press(); }
};

}  // namespace engine
