#pragma once
// The start-up component of the first scene: applies the frame rate and the mouse cursor that the
// scene sets on it.
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace rampion {

class Initializer : public engine::ComponentOf<Initializer> {
public:
    // Frames per second; -1 keeps the platform's default rate.
    int targetFrameRate = -1;
    // Resource path of the cursor image; empty keeps the system cursor.
    std::string defaultMouseCursor;
    glm::vec2 cursorHotSpot{0.0f, 0.0f};

    void Start() override;
};

}  // namespace rampion
