#pragma once
// Shapes the runner's capsule for what it does: standing up while it runs and jumps, laid along
// the track while it slides, so that it fits under a bar. Called by the runner's state machine.
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace rampion {

class PlayerColliderController : public engine::ComponentOf<PlayerColliderController> {
public:
    // The runner's capsule; nothing is reshaped without one.
    engine::CapsuleCollider* PlayerCollider = nullptr;

    // Sliding: the capsule lies along z around the runner's feet; otherwise it stands along y
    // with its centre one meter up.
    void PlayerIsSliding(bool sliding);
    void SetColliderSize(float size);

    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
