#pragma once
// A slow random drift of a camera object around where it started (the menu's view of the hero),
// optionally turning to keep an object in view. Each movement eases from where the camera is to
// a new random point within `distance` of the start, over `duration` seconds.
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace rampion {

class FloatingCamera : public engine::ComponentOf<FloatingCamera> {
public:
    /** The largest offset from the start position on each axis, in meters. */
    glm::vec3 distance{0.0f};
    /** Seconds per movement. */
    float duration = 1.0f;
    /** When set, the camera keeps turning to face this object. */
    engine::WeakRef lookAtTarget;

    glm::vec3 originalPosition{0.0f};
    glm::vec3 oldPosition{0.0f};
    glm::vec3 newPosition{0.0f};
    // Game time at which the next movement starts.
    float nextMovementTime = 0.0f;
    // Seconds into the current movement.
    float elapsedTime = 0.0f;

    void Start() override;
    // After every Update, so the drift has the last word on the camera's position this frame.
    void LateUpdate() override;
    void RemapReferences(const engine::InstanceMap& map) override;

private:
    void StartMovement();
};

}  // namespace rampion
