#pragma once
// A text label of the interface, laid out in its object's rectangle (UiRect, or the parent's):
// UTF-8 text in DejaVu Sans (regular or bold), its size in points, placed by the anchor, with an
// optional dark outline that keeps white letters readable over any scenery.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/overlay/FontLibrary.h"
#include "engine/scene/Component.h"

namespace engine {

class UiText final : public ComponentOf<UiText> {
public:
    UiText() = default;
    explicit UiText(std::string text) : text(std::move(text)) {}

    std::string text;
    /** The em, in points of the layout. */
    float fontSize = 24.0f;
    bool bold = false;
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /** Points; 0: no outline. */
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    /** Lines break between words to stay within the rectangle's width (messages, hints). */
    bool wrap = false;

    FontStyle style() const { return bold ? FontStyle::Bold : FontStyle::Regular; }
    // The text's extent in layout points (the widest line, all lines), for sizing what holds it;
    // with a width, wrapped to it as `wrap` would.
    glm::vec2 PreferredSize(float width = 0.0f) const;
};

}  // namespace engine
