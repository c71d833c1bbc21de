/*
 * Registers the renderer on enable and removes it on disable, unless no render system is found.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::OnEnable() { RenderSystem::Of(Engine::Get()).Add(this); }

void MeshRenderer::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(this);
}

}  // namespace engine
