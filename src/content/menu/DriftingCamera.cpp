#include "content/menu/DriftingCamera.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

namespace content::menu {

void DriftingCamera::Start() { centre_ = transform().localPosition; }

void DriftingCamera::Update() {
    elapsed_ += engine::Time::deltaTime();
    const float period = periodSeconds > 0.0f ? periodSeconds : 1.0f;
    const float phase = 6.2831853f * elapsed_ / period;
    // The rise and the push in run at other rates than the sway, so the path never looks
    // like a plain back and forth.
    transform().localPosition = centre_ + glm::vec3(amplitude.x * std::sin(phase), amplitude.y * std::sin(1.7f * phase),
                                                    amplitude.z * std::sin(0.6f * phase));
}

}  // namespace content::menu
