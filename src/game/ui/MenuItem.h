#pragma once
// On a control that opens a stack panel (UIAnimationController::OpenPanel(control)): the panel it
// opens and the control that then takes the focus. All three are scene values.
#include "engine/scene/Component.h"
#include "engine/scene/Instantiator.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace rampion {

class MenuItem final : public engine::ComponentOf<MenuItem> {
public:
    // The menu's depth; the scenes set it, nothing reads it.
    int Level = 1;
    engine::GameObject* FirstSelected = nullptr;
    engine::Animator* Animator = nullptr;

    void RemapReferences(const engine::InstanceMap& map) override {
        FirstSelected = map.Remap(FirstSelected);
        Animator = map.RemapAs(Animator);
    }
};

}  // namespace rampion
