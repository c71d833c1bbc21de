#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// The group's own size in layout points: what its rectangle says when it is pinned, otherwise
// what it spans on the surface the interface is drawn on now.
glm::vec2 GroupSize(const GameObject& object) {
    const UiRect* rect = object.GetComponent<UiRect>();
    if (rect && rect->anchorMin == rect->anchorMax) return glm::max(rect->size, glm::vec2(0.0f));
    const UiCanvas* canvas = object.GetComponentInParent<UiCanvas>();
    if (!canvas) return glm::vec2(0.0f);
    DrawingSurface surface{1280, 720, 1280, 720};
    if (const EventSystem* events = EventSystem::Find()) surface = events->surface();
    const auto laid = OverlaySystem::LayoutRect(object, surface);
    return laid ? laid->size() / canvas->ScaleFor(surface) : glm::vec2(0.0f);
}

}  // namespace

void LayoutGroup::Arrange() {
    const GameObject* self = gameObject();
    if (!self) return;
    std::vector<UiRect*> items;
    for (const auto& child : self->children()) {
        if (!child->activeSelf()) continue;
        UiRect* rect = child->GetComponent<UiRect>();
        if (!rect) rect = child->AddComponent<UiRect>();
        items.push_back(rect);
    }
    if (items.empty()) return;
    const auto count = static_cast<int>(items.size());
    const glm::vec2 gap = glm::max(spacing, glm::vec2(0.0f));
    const glm::vec2 align = glm::clamp(childAlignment, glm::vec2(0.0f), glm::vec2(1.0f));
    const glm::vec2 padMin(padding.x, padding.y), padMax(padding.z, padding.w);

    // Every child's size, and where its top-left corner goes inside the block of children.
    std::vector<glm::vec2> sizes(items.size()), corners(items.size());
    glm::vec2 block(0.0f);
    if (axis == LayoutAxis::Grid) {
        glm::vec2 cell = cellSize;
        if (cell.x <= 0.0f) cell.x = items.front()->size.x;
        if (cell.y <= 0.0f) cell.y = items.front()->size.y;
        int perRow = columns;
        if (perRow <= 0) {
            const float room = GroupSize(*self).x - padMin.x - padMax.x;
            perRow = cell.x + gap.x > 0.0f ? static_cast<int>(std::floor((room + gap.x) / (cell.x + gap.x))) : count;
        }
        perRow = std::clamp(perRow, 1, count);
        const int rows = (count + perRow - 1) / perRow;
        for (int i = 0; i < count; ++i) {
            sizes[i] = cell;
            corners[i] = glm::vec2(static_cast<float>(i % perRow), static_cast<float>(i / perRow)) * (cell + gap);
        }
        block = glm::vec2(static_cast<float>(perRow), static_cast<float>(rows)) * (cell + gap) - gap;
    } else {
        const int along = axis == LayoutAxis::Horizontal ? 0 : 1;
        const int across = 1 - along;
        float run = 0.0f;
        for (int i = 0; i < count; ++i) {
            glm::vec2 size = items[i]->size;
            if (cellSize.x > 0.0f) size.x = cellSize.x;
            if (cellSize.y > 0.0f) size.y = cellSize.y;
            size = glm::max(size, glm::vec2(0.0f));
            sizes[i] = size;
            corners[i][along] = run;
            run += size[along] + gap[along];
            block[across] = std::max(block[across], size[across]);
        }
        block[along] = run - gap[along];
        // Children narrower than the row's thickness line up by the alignment across it.
        for (int i = 0; i < count; ++i) corners[i][across] = (block[across] - sizes[i][across]) * align[across];
    }

    // Each child is pinned at the alignment point of the group, so the block stays in place when
    // the group is stretched with its parent: no size of the group is needed for rows and columns.
    // The block's corner from that point: the padding, less the alignment's share of padding and block.
    const glm::vec2 blockCorner = padMin - align * (padMin + padMax + block);
    for (int i = 0; i < count; ++i) {
        UiRect& rect = *items[i];
        rect.anchorMin = rect.anchorMax = align;
        rect.size = sizes[i];
        rect.position = blockCorner + corners[i] + rect.pivot * sizes[i];
    }
}

}  // namespace engine
