#pragma once
// A soft dark disc on the ground under its object: the runners' shadow, cheap enough for software
// GL and clear enough to show where a jumping runner will land. The disc lies at groundHeight
// under the object; as the object rises it shrinks and fades, and at fadeHeight it is gone.
#include "engine/scene/Component.h"

namespace engine {

class BlobShadow final : public ComponentOf<BlobShadow> {
public:
    /** Meters, with the object on the ground. */
    float radius = 0.5f;
    /** Darkness of the middle with the object on the ground, 0 to 1. */
    float opacity = 0.5f;
    /** World height of the surface the shadow falls on. */
    float groundHeight = 0.0f;
    /** Meters above the ground at which the shadow has faded away. */
    float fadeHeight = 4.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
