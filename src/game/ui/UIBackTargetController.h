#pragma once
// The panel a back step leads to, as the scene names it; nothing reads it yet.
#include "engine/scene/Component.h"
#include "engine/scene/Instantiator.h"

namespace engine {
class Animator;
}

namespace rampion {

class UIBackTargetController final : public engine::ComponentOf<UIBackTargetController> {
public:
    engine::Animator* backTarget = nullptr;

    void RemapReferences(const engine::InstanceMap& map) override { backTarget = map.RemapAs(backTarget); }
};

}  // namespace rampion
