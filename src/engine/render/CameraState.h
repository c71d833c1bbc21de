#pragma once
// One view of the scene: where a camera stands, where it looks and its lens. Virtual cameras
// produce one each step, blends mix two, and the brain writes the result into the real camera.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Lens.h"

namespace engine {

struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Lens lens;

    // From `a` at t = 0 to `b` at t = 1: the position along the straight line, the rotation the
    // shorter way round the sphere, the lens field by field.
    static CameraState Mix(const CameraState& a, const CameraState& b, float t);
};

// The rotation whose forward (+z) points along `forward` and whose up leans towards `up`. When
// `forward` is (nearly) parallel to `up`, world +z stands in for `up`; a zero `forward` gives
// the identity. Not normalised input is fine.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

}  // namespace engine
