#pragma once
// Keeps a camera object behind and above a target: the camera's heading follows the target's
// heading and its height follows the target's height, both damped, at a fixed distance behind on
// the ground plane, always looking at the target. Without a target it leaves the camera alone.
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace rampion {

class SmoothFollow : public engine::ComponentOf<SmoothFollow> {
public:
    /** The object to follow. */
    engine::WeakRef target;
    /** Meters behind the target on the ground plane. */
    float distance = 10.0f;
    /** Meters above the target. */
    float height = 5.0f;
    /** How fast the camera's height catches up (share of the gap per second). */
    float heightDamping = 2.0f;
    /** How fast the camera's heading catches up with the target's. */
    float rotationDamping = 3.0f;

    // After every Update, so it follows where the target has moved to this frame.
    void LateUpdate() override;
    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
