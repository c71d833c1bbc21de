/*
 * Registers the shadow with the render system while it is enabled.
 */
#include "engine/render/BlobShadow.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void BlobShadow::OnEnable() { RenderSystem::Of(Engine::Get()).Add(this); }

void BlobShadow::OnDisable() {
    // Without a render system there is nothing to leave.
    if (RenderSystem* system = RenderSystem::Find()) system->Remove(this);
}

}  // namespace engine
