#pragma once
// Turns its object steadily about its own up axis: the coins and pickups spin so they catch the eye
// at race speed.
#include "engine/scene/Component.h"

namespace content::look {

class Spin : public engine::ComponentOf<Spin> {
public:
    /** Degrees per second. */
    float degreesPerSecond = 180.0f;

    void Update() override;
};

}  // namespace content::look
