#pragma once
// A screen effect of the camera's object: ground mist that lies thick below `height` (a world
// height) and thins out above it, so low ground far ahead sinks into the mist while tall scenery
// stands out of it. It adds to the scene's distance fog (RenderEnvironment.h) and belongs to the
// camera's screen effects: a PostProcessingBehaviour on the same object that is switched off
// switches it off too.
//
// How much of a surface the mist hides: (1 − e^(−density · distance)) · e^(−falloff · above),
// with `above` the meters the surface lies above `height` (0 below it).
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class HeightFog : public ComponentOf<HeightFog> {
public:
    /** World height, meters: the top of the thick mist. */
    float height = 0.0f;
    /** Per meter of distance from the camera, below `height`. */
    float density = 0.02f;
    /** Per meter above `height`: how quickly the mist thins out upwards. */
    float falloff = 0.5f;
    glm::vec3 color{0.75f, 0.8f, 0.85f};
};

}  // namespace engine
