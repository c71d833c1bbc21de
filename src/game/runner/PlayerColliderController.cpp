/*
 * Switches the runner's capsule between two fixed poses and sets its radius; each pose writes axis
 * and centre together, so either can follow the other, and a repeated call changes nothing.
 */
#include "game/runner/PlayerColliderController.h"

#include "engine/scene/Instantiator.h"

namespace rampion {

void PlayerColliderController::PlayerIsSliding(bool sliding) {
    if (PlayerCollider == nullptr) return;
    if (sliding) {
        PlayerCollider->direction = 2;
        PlayerCollider->center = glm::vec3(0.0f, 0.0f, 0.0f);
    } else {
        PlayerCollider->direction = 1;
        PlayerCollider->center = glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// The radius is independent of the pose and survives a slide.
void PlayerColliderController::SetColliderSize(float size) {
    if (PlayerCollider == nullptr) return;
    PlayerCollider->radius = size;
}

void PlayerColliderController::RemapReferences(const engine::InstanceMap& map) {
    PlayerCollider = map.RemapAs(PlayerCollider);
}

}  // namespace rampion
