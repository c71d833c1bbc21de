#pragma once
// A text that floats over a point of the 3D world: the opponents' nicknames above their heads. The
// point (the object's position plus `offset`, in world meters) is projected with the frame's
// camera; the label is centred over it, and left out when the point is behind the camera, off
// the screen, or farther than `maxDistance`. Labels are drawn under the interface's canvases.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class WorldLabel : public ComponentOf<WorldLabel> {
public:
    std::string text;
    /** From the object's position to the point the label stands on, world meters. */
    glm::vec3 offset{0.0f, 2.2f, 0.0f};
    /** Points. */
    float fontSize = 18.0f;
    bool bold = true;
    glm::vec4 color{1.0f};
    float outlineWidth = 2.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    /** Meters from the camera beyond which the label is left out; 0: no limit. */
    float maxDistance = 60.0f;

    glm::vec3 anchorPoint() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
