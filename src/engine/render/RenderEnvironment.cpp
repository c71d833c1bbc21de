/*
 * Registers the environment on enable and removes it on disable, if a render system is found.
 */
#include "engine/render/RenderEnvironment.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void RenderEnvironment::OnEnable() { RenderSystem::Of(Engine::Get()).Add(this); }

void RenderEnvironment::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(this);
}

}  // namespace engine
