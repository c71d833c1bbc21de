/*
 * Turns anchors, pivot, position and size into a rectangle within the parent's.
 */
#include "engine/ui/UiRect.h"

namespace engine {

ScreenRect UiRect::Resolve(const ScreenRect& parent) const {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 from = parent.min + anchorMin * parentSize;
    const glm::vec2 to = parent.min + anchorMax * parentSize;
    const glm::vec2 extent = glm::max(to - from + size, glm::vec2(0.0f));
    // Across a 400-point parent, anchors 0 and 1, pivot 0.5 and size -40 give 20 to 380.
    const glm::vec2 at = from + (to - from) * pivot + position;
    const glm::vec2 min = at - pivot * extent;
    return {min, min + extent};
}

}  // namespace engine
