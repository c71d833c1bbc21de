#pragma once
// The root of a 2D interface layer: the canvas covers the whole drawing surface, and the
// interface elements below it (UiImage, UiText, placed by UiRect) are drawn over the 3D picture
// in hierarchy order, parents before children, each over the ones before. Canvases are drawn by
// sortOrder (lower first; equal ones in the order they were enabled); a canvas below another
// canvas is a layer of its own, not part of its parent's.
//
// With a reference height the canvas scales with the window: a layout made for 720 points of
// height fills a 1080-point window the same way, only larger. Without one, a point is a point.
#include "engine/scene/Component.h"
#include "engine/render/ViewMath.h"

namespace engine {

class UiCanvas final : public ComponentOf<UiCanvas> {
public:
    int sortOrder = 0;
    /** Points of surface height the layout is made for; 0: no scaling. */
    float referenceHeight = 0.0f;

    // Surface points per layout unit on this surface.
    float ScaleFor(const DrawingSurface& surface) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
