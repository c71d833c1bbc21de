/*
 * LateUpdate damps the camera's heading and height separately, then builds the position from both
 * and turns the camera to the target. The only state carried between frames is the camera's own
 * transform, so a change made to it elsewhere becomes the next starting point.
 */
#include "game/presentation/SmoothFollow.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/render/CameraState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/Transform.h"

namespace rampion {
namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// From `from` towards `to` (degrees) by `share`, the shorter way round.
float LerpAngle(float from, float to, float share) {
    // From 350 to 10 the remainder is -340, which becomes 20, so the turn runs forward through 360
    // and not back by 340. A gap of 270 becomes -90.
    float delta = std::fmod(to - from, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return from + delta * Clamp01(share);
}

}  // namespace

void SmoothFollow::LateUpdate() {
    engine::GameObject* followed = target.Get();
    if (!followed) return;
    const engine::Transform& goal = followed->transform();
    engine::Transform& self = transform();
    const float dt = engine::Time::deltaTime();

    const float wantedAngle = goal.eulerAngles().y;
    const float wantedHeight = goal.position().y + height;
    const float angle = LerpAngle(self.eulerAngles().y, wantedAngle, rotationDamping * dt);
    const float currentHeight = self.position().y;
    // With a damping of 2 and a frame of 0.1 seconds, a fifth of the gap closes. The clamp makes a
    // very long frame land on the wanted height instead of passing it.
    const float camHeight = currentHeight + (wantedHeight - currentHeight) * Clamp01(heightDamping * dt);

    const float radians = glm::radians(angle);
    const glm::vec3 heading(std::sin(radians), 0.0f, std::cos(radians));
    glm::vec3 position = goal.position() - heading * distance;
    // The heading is flat, so the subtraction leaves the target's own height here, and the damped
    // one has to replace it.
    position.y = camHeight;
    self.SetPosition(position);

    const glm::vec3 toTarget = goal.position() - position;
    // Right on the target there is nothing to look at: keep the last rotation.
    if (glm::length(toTarget) > 1e-5f) self.SetRotation(engine::LookRotation(toTarget));
}

void SmoothFollow::RemapReferences(const engine::InstanceMap& map) {
    if (engine::GameObject* followed = target.Get()) target = map.Remap(followed);
}

}  // namespace rampion
