#pragma once
// Overlay items made from what the components hold: a text laid out with the interface's fonts,
// a filled panel. Shared by the canvases, the world labels and the frame-time display.
#include <optional>
#include <string_view>

#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/OverlayItem.h"
#include "engine/ui/UiRect.h"

namespace engine {

struct TextStyle {
    FontStyle font = FontStyle::Regular;
    /** Points of the surface. */
    float size = 24.0f;
    glm::vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float outlineWidth = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    /** Break lines between words at the box's width. */
    bool wrap = false;
};

// The text laid out in the box (surface points); nothing for an empty text, one without a font,
// or one of size 0 (which would draw nothing anyway).
std::optional<OverlayItem> MakeTextItem(FontLibrary& fonts, std::string_view text, const TextStyle& style,
                                        const ScreenRect& box, float pixelsPerPoint);

// A plain panel of the colour, corners rounded by `cornerRadius` points.
OverlayItem MakePanelItem(const ScreenRect& rect, glm::vec4 color, float cornerRadius = 0.0f);

}  // namespace engine
