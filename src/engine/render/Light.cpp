/*
 * Adds the light to the render system while enabled; removal tolerates a missing system.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() { RenderSystem::Of(Engine::Get()).Add(this); }

void Light::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(this);
}

}  // namespace engine
