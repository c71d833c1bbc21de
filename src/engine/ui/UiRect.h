#pragma once
// Where an interface element sits, relative to its parent's rectangle (the canvas's for the top
// elements), so that one layout fits every window size. Coordinates as in OverlayItem.h: points,
// origin top-left, y down; (0, 0) is the parent's top-left corner and (1, 1) its bottom-right.
//
// The anchors mark two points of the parent, as fractions of it. Equal anchors pin the element to
// one point: `position` then goes from that point to the element's pivot, and `size` is its size.
// Anchors apart stretch the element with the parent: it spans the anchors' rectangle, `size` is
// added to that span (negative insets it), and `position` shifts it.
//
//   top-right corner, 20 points in:  anchors (1, 0), pivot (1, 0), position (-20, 20), size (200, 40)
//   a bar along the bottom:          anchorMin (0, 1), anchorMax (1, 1), pivot (0.5, 1), size (-40, 24)
//   filling the parent:              StretchToParent()
// An element without a UiRect takes its parent's rectangle.
//
// The object's Transform then moves and scales the element as drawn, and everything below it with
// it (text included): localPosition x and y shift it by layout points (y down, like the layout),
// localScale x and y scale it about its pivot. So an animator's Position and Scale clips slide
// panels in and pop numbers, without touching the layout. The pointer hits the element where it
// is drawn. A canvas's own object is never moved.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
    }
};

class UiRect final : public ComponentOf<UiRect> {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    /** The point of the element, as a fraction of it, that `position` places. */
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f, 100.0f};

    // Pinned at one point of the parent.
    void Place(glm::vec2 anchor, glm::vec2 pivotPoint, glm::vec2 offset, glm::vec2 extent) {
        anchorMin = anchorMax = anchor;
        pivot = pivotPoint;
        position = offset;
        size = extent;
    }
    // The parent's rectangle, inset by `inset` points on every side.
    void StretchToParent(float inset = 0.0f) {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        pivot = glm::vec2(0.5f);
        position = glm::vec2(0.0f);
        size = glm::vec2(-2.0f * inset);
    }

    // The element's rectangle inside this parent rectangle.
    ScreenRect Resolve(const ScreenRect& parent) const;
};

}  // namespace engine
