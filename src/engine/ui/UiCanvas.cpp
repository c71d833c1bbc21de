/*
 * Enrols enabled canvases with the overlay system and derives their layout scale from the surface
 * height.
 */
#include "engine/ui/UiCanvas.h"

#include <cmath>

#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/Engine.h"

namespace engine {

float UiCanvas::ScaleFor(const DrawingSurface& surface) const {
    // The negated test also catches NaN; 1080 points over a reference of 720 give 1.5.
    if (!(referenceHeight > 0.0f) || surface.heightPoints <= 0) return 1.0f;
    const float scale = static_cast<float>(surface.heightPoints) / referenceHeight;
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void UiCanvas::OnEnable() { OverlaySystem::Of(Engine::Get()).Add(this); }

void UiCanvas::OnDisable() {
    if (OverlaySystem* system = OverlaySystem::Find()) system->Remove(this);
}

}  // namespace engine
