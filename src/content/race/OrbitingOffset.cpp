#include "content/race/OrbitingOffset.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"

namespace content::race {

void OrbitingOffset::Update() {
    // The camera applies its offset after every Update, so the turn shows in this frame.
    auto* camera = gameObject()->GetComponent<engine::VirtualCamera>();
    if (camera == nullptr) return;
    const float angle = glm::radians(degreesPerSecond * engine::Time::deltaTime());
    camera->followOffset = glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f)) * camera->followOffset;
}

}  // namespace content::race
