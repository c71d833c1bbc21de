#pragma once
// Places the active children of its object in a row, a column or a grid, in sibling order, before
// the interface is drawn: the countdown's player tiles, a column of menu buttons. Each child's
// UiRect is pinned inside the group's rectangle; inactive children take no place.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

enum class LayoutAxis : uint8_t { Horizontal, Vertical, Grid };

class LayoutGroup final : public ComponentOf<LayoutGroup> {
public:
    LayoutAxis axis = LayoutAxis::Horizontal;
    // Points between two children.
    glm::vec2 spacing{12.0f};
    // Points kept free inside the group's edges: left, top, right, bottom.
    glm::vec4 padding{0.0f};
    // The children's size (points); for rows and columns, 0 on an axis keeps the child's own.
    glm::vec2 cellSize{0.0f};
    // A grid's columns; 0: as many as fit.
    int columns = 0;
    // Where the block of children sits in the group: (0, 0) top-left, (0.5, 0.5) centred.
    glm::vec2 childAlignment{0.5f};

    // Places the children now (the interface does this once per frame by itself).
    void Arrange();
    void LateUpdate() override { Arrange(); }
};

}  // namespace engine
