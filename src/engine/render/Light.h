#pragma once
// The scene's sun: a directional light shining along its object's forward (+z), the same from every
// place. The renderer lights the scene with the first enabled light (in the order the lights were
// enabled); a scene has one.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Light : public ComponentOf<Light> {
public:
    /** Red, green, blue, alpha in [0, 1]; alpha is kept for effects that animate the whole colour. */
    glm::vec4 color{1.0f};
    /** Multiplies the colour; 0 switches the light's contribution off, leaving the ambient. */
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
