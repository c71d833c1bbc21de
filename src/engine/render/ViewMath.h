#pragma once
// The arithmetic between a camera, a window and the picture: view and projection matrices, and the
// size of the drawing surface in pixels against the window's size in points (high-DPI screens have
// more pixels than points). Kept apart from GL so that it can be tested without a window.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Lens.h"

namespace engine {

// The window as the system sizes it (points) and as GL draws into it (pixels).
struct DrawingSurface {
    int widthPoints = 0;
    int heightPoints = 0;
    int widthPixels = 0;
    int heightPixels = 0;

    // Nothing can be drawn into a surface without area (a minimised window reports 0 x 0).
    bool drawable() const { return widthPixels > 0 && heightPixels > 0; }
    // Width over height of the picture; 1 for a surface without area, so no matrix divides by 0.
    float aspect() const;
    // Pixels per point: 1 on an ordinary screen, 2 on a typical high-DPI one. Pointer positions
    // come in points and are multiplied by it to find the pixel under them. 1 when unknown.
    float pixelsPerPoint() const;
};

// The projection of a lens onto a picture of the given aspect. Unusable values (a field of view
// outside (0, 180), a near plane at or behind the eye, a far plane before the near one, an aspect
// that is not a positive number) are replaced by the nearest usable ones, so a bad scene value
// never turns the picture into NaN.
glm::mat4 ProjectionMatrix(const Lens& lens, float aspect);

// The view from a camera standing at `position`, turned by `rotation` (its forward is +z in the
// world). Scale does not enter: a camera's object scaled to 0 still sees.
glm::mat4 ViewMatrix(const glm::vec3& position, const glm::quat& rotation);

}  // namespace engine
