#include "engine/render/CameraState.h"

#include <cmath>

namespace engine {

CameraState CameraState::Mix(const CameraState& a, const CameraState& b, float t) {
    CameraState mixed;
    mixed.position = a.position + (b.position - a.position) * t;
    // glm::slerp (unlike glm::mix) flips one end when needed, so the turn takes the short way.
    mixed.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    mixed.lens = Lens::Mix(a.lens, b.lens, t);
    return mixed;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-4f) right = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), f);
    if (glm::length(right) < 1e-4f) right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), f);
    right = glm::normalize(right);
    const glm::vec3 trueUp = glm::cross(f, right);
    // Columns are where the local axes go: +x to right, +y to up, +z to forward.
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

}  // namespace engine
