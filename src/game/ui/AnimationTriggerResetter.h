#pragma once
// Lets an animation clip clear a trigger of an animator (by name, from an animation event), so that
// a trigger set while the clip played does not fire the transition again afterwards.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Instantiator.h"

namespace engine {
class Animator;
}

namespace rampion {

class AnimationTriggerResetter final : public engine::ComponentOf<AnimationTriggerResetter> {
public:
    engine::Animator* animator = nullptr;

    void ResetTrigger(const std::string& triggerName);

    // Out of line, beside the method table, so that the table is linked wherever the class is.
    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
