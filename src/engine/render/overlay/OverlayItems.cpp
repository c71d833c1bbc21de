/*
 * Builds overlay items from plain values, refusing text that cannot be laid out and tidying the
 * panel's corner radius.
 */
#include "engine/render/overlay/OverlayItems.h"

#include <cmath>

namespace engine {

std::optional<OverlayItem> MakeTextItem(FontLibrary& fonts, std::string_view text, const TextStyle& style,
                                        const ScreenRect& box, float pixelsPerPoint) {
    // The negated comparison also catches a NaN size; isfinite then rejects infinity.
    if (text.empty() || !(style.size > 0.0f) || !std::isfinite(style.size)) return std::nullopt;
    TextLayout layout = fonts.Layout(text, style.font, style.size, pixelsPerPoint, box.min, box.max, style.alignment,
                                     style.outlineWidth, style.wrap);
    if (!layout.atlas) return std::nullopt;
    OverlayItem item;
    item.kind = OverlayItemKind::Text;
    item.min = box.min;
    item.max = box.max;
    item.color = style.color;
    item.texture = std::move(layout.atlas);
    item.text = std::string(text);
    item.fontSize = style.size;
    item.glyphs = std::move(layout.glyphs);
    item.outlineColor = style.outlineColor;
    // Width and scale are both taken from the layout, since the renderer divides one by the other
    // to get the outline in atlas pixels.
    item.outlineWidth = layout.outlineWidth;
    item.pointsPerTexel = layout.pointsPerTexel;
    return item;
}

OverlayItem MakePanelItem(const ScreenRect& rect, glm::vec4 color, float cornerRadius) {
    OverlayItem item;
    item.kind = OverlayItemKind::Quad;
    item.min = rect.min;
    item.max = rect.max;
    item.color = color;
    // Negative, NaN and infinite radii become 0. The upper limit is left to the renderer, which
    // clamps to half the shorter side.
    item.cornerRadius = std::isfinite(cornerRadius) ? std::max(cornerRadius, 0.0f) : 0.0f;
    return item;
}

}  // namespace engine
