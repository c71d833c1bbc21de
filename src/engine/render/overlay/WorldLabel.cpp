/*
 * Enrols the label with the overlay system while it is enabled and supplies the world point it
 * stands over.
 */
#include "engine/render/overlay/WorldLabel.h"

#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace engine {

// The offset is added in world axes, so turning the object doesn't swing the label around it.
glm::vec3 WorldLabel::anchorPoint() const { return transform().position() + offset; }

void WorldLabel::OnEnable() { OverlaySystem::Of(Engine::Get()).Add(this); }

void WorldLabel::OnDisable() {
    if (OverlaySystem* system = OverlaySystem::Find()) system->Remove(this);
}

}  // namespace engine
