/*
 * Searches the running engine's cameras anew on each call, so a changed tag or enabled state
 * counts at once.
 */
#include "engine/render/Camera.h"

#include "engine/scene/Engine.h"

namespace engine {

Camera* Camera::main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (Camera* camera : engine->FindObjectsOfType<Camera>())
        if (camera->isActiveAndEnabled() && camera->gameObject()->CompareTag("MainCamera")) return camera;
    return nullptr;
}

}  // namespace engine
