#pragma once
// Turns a virtual camera's follow offset slowly about the vertical axis, so that the camera
// circles whatever it follows: the "Idle" race camera's calm orbit around a runner that has
// stopped racing.
#include "engine/scene/Component.h"

namespace content::race {

class OrbitingOffset : public engine::ComponentOf<OrbitingOffset> {
public:
    /** Degrees per second; positive turns counter-clockwise seen from above. */
    float degreesPerSecond = 12.0f;

    void Update() override;
};

}  // namespace content::race
