/*
 * Builds the view and projection matrices and the surface ratios, replacing unusable input with
 * fallbacks before any division or glm call that depends on it.
 */
#include "engine/render/ViewMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr float kMinFieldOfView = 1.0f;
constexpr float kMaxFieldOfView = 179.0f;
constexpr float kMinNear = 0.01f;

// The isfinite test also rejects infinity, which a plain comparison with 0 would accept.
bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

float DrawingSurface::aspect() const {
    if (!drawable()) return 1.0f;
    return static_cast<float>(widthPixels) / static_cast<float>(heightPixels);
}

float DrawingSurface::pixelsPerPoint() const {
    if (widthPoints <= 0 || widthPixels <= 0) return 1.0f;
    return static_cast<float>(widthPixels) / static_cast<float>(widthPoints);
}

glm::mat4 ProjectionMatrix(const Lens& lens, float aspect) {
    // Finite angles are clamped to 1 to 179 degrees, so 200 becomes 179; NaN or infinity gives 60.
    const float fieldOfView = std::isfinite(lens.fieldOfView)
                                  ? std::clamp(lens.fieldOfView, kMinFieldOfView, kMaxFieldOfView)
                                  : 60.0f;
    const float nearPlane = Positive(lens.nearClipPlane) ? std::max(lens.nearClipPlane, kMinNear) : kMinNear;
    // Compared with the corrected near plane, so the far plane is always beyond it: near 5 and far
    // 2 give far 1005.
    const float farPlane =
        std::isfinite(lens.farClipPlane) && lens.farClipPlane > nearPlane ? lens.farClipPlane : nearPlane + 1000.0f;
    const float usableAspect = Positive(aspect) ? aspect : 1.0f;
    return glm::perspective(glm::radians(fieldOfView), usableAspect, nearPlane, farPlane);
}

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation) {
    // The world's forward is +z, GL's eye looks down -z: the flip of z turns one into the other.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    // The flip stands on the left, so it applies after the world has been moved into camera space.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

}  // namespace engine
