#include "game/presentation/FloatingCamera.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/CameraState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/Transform.h"

namespace rampion {
namespace {

float SmoothStep(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

}  // namespace

void FloatingCamera::Start() {
    originalPosition = transform().position();
    StartMovement();
}

void FloatingCamera::StartMovement() {
    oldPosition = transform().position();
    // Drawn one axis after the other, x first, so a seeded run drifts the same way every time.
    const float x = engine::Random::Range(-distance.x, distance.x);
    const float y = engine::Random::Range(-distance.y, distance.y);
    const float z = engine::Random::Range(-distance.z, distance.z);
    newPosition = originalPosition + glm::vec3(x, y, z);
    nextMovementTime = engine::Time::time() + duration;
    elapsedTime = 0.0f;
}

void FloatingCamera::LateUpdate() {
    elapsedTime += engine::Time::deltaTime();
    // Without a positive duration a movement is over as soon as it starts.
    const float s = duration > 0.0f ? SmoothStep(elapsedTime / duration) : 1.0f;
    transform().SetPosition(oldPosition + (newPosition - oldPosition) * s);
    if (engine::GameObject* target = lookAtTarget.Get()) {
        const glm::vec3 toTarget = target->transform().position() - transform().position();
        // Standing on the target gives no direction to face: keep the last one.
        if (glm::length(toTarget) > 1e-5f) transform().SetRotation(engine::LookRotation(toTarget));
    }
    if (engine::Time::time() >= nextMovementTime) StartMovement();
}

void FloatingCamera::RemapReferences(const engine::InstanceMap& map) {
    if (engine::GameObject* target = lookAtTarget.Get()) lookAtTarget = map.Remap(target);
}

}  // namespace rampion
