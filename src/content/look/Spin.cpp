#include "content/look/Spin.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace content::look {

void Spin::Update() {
    const float angle = glm::radians(degreesPerSecond * engine::Time::deltaTime());
    // Turning about the parent's up (pre-multiplied) keeps a coin standing on its edge upright.
    transform().localRotation = glm::normalize(glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * transform().localRotation);
}

}  // namespace content::look
