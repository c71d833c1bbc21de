/*
 * Keeps enabled cameras in the engine's RunningComponents service: enabling adds a camera,
 * disabling removes it, and main() searches that list by tag.
 */
#include "engine/render/Camera.h"

#include "engine/scene/Engine.h"
#include "engine/scene/RunningComponents.h"

namespace engine {

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    auto* cameras = engine->FindService<RunningComponents<Camera>>();
    if (!cameras) return nullptr;
    return cameras->First(*engine, [](Camera* camera) { return camera->gameObject()->CompareTag("MainCamera"); });
}

void Camera::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->Service<RunningComponents<Camera>>().Add(this);
}

// FindService may return null, and then there is no list to leave.
void Camera::OnDisable() {
    if (Engine* engine = Engine::Current())
        if (auto* cameras = engine->FindService<RunningComponents<Camera>>()) cameras->Remove(this);
}

}  // namespace engine
