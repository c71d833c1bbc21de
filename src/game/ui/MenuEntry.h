#pragma once
// One step of the stack navigator's way back: the panel that was open and the control that had the
// focus before the step (either may be none).
#include "engine/scene/WeakRef.h"

namespace engine {
class Animator;
}

namespace rampion {

class MenuEntry {
public:
    MenuEntry(engine::Animator* animator, engine::GameObject* selectedButton)
        : Animator(animator), SelectedButton(selectedButton) {}

    engine::Animator* Animator = nullptr;
    // Weak: the control may be gone by the time the player comes back.
    engine::WeakRef SelectedButton;
};

}  // namespace rampion
