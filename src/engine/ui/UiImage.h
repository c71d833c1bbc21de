#pragma once
// A rectangle of the interface (its object's UiRect, or the parent's): a plain colour or a
// texture tinted by the colour, with rounded corners if asked, and a fill amount that shows only
// part of it: a progress bar (horizontal), a level (vertical) or a ring swept around (radial).
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/overlay/OverlayItem.h"
#include "engine/scene/Component.h"

namespace engine {

class UiImage final : public ComponentOf<UiImage> {
public:
    glm::vec4 color{1.0f};
    /** None: the plain colour. */
    std::shared_ptr<const OverlayTexture> texture;
    /** Points (of the layout); at most half the shorter side counts. */
    float cornerRadius = 0.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    /** 0..1; values outside are taken as the nearest end, not a number as 0. */
    float fillAmount = 1.0f;

    // The fill amount as drawn.
    float clampedFillAmount() const;
};

}  // namespace engine
