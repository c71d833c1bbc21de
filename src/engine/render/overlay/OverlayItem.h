#pragma once
// One thing the 2D layer draws over the 3D picture: a quad (a panel, possibly with rounded corners;
// an image from a texture; a bar or ring partly filled) or a text run. The frame's list is drawn
// in order, each item over the ones before it.
//
// Coordinates are points of the drawing surface (DrawingSurface in ViewMath.h), the origin at the
// top-left corner, x to the right and y down; the renderer multiplies by the surface's pixels per
// point, so a layout looks the same on a high-DPI screen, only sharper.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/overlay/OverlayTexture.h"

namespace engine {

enum class OverlayItemKind : uint8_t { Quad, Text };

// How a partly filled image shows its fill amount: a bar growing across or up, or a ring swept
// around the centre (the special power indicator).
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Where the fill starts: Left or Right for a horizontal bar, Bottom or Top for a vertical one, and
// the side the sweep of a radial fill starts from (Top: at twelve o'clock).
enum class FillOrigin : uint8_t { Left, Right, Bottom, Top };

// A glyph of a text run: where it stands (points) and where its picture is in the font's atlas.
// The quad is larger than the picture by the outline's width on every side; the outline is found
// by looking around each pixel, and those looks stay inside the picture's own rectangle (`inkMin`
// to `inkMax`), since beyond it lie the atlas's other glyphs.
struct OverlayGlyph {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    glm::vec2 inkMin{0.0f};
    glm::vec2 inkMax{0.0f};
};

struct OverlayItem {
    OverlayItemKind kind = OverlayItemKind::Quad;
    /** The item's rectangle: the quad, or the box the text was laid out in. */
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    /** A quad's colour (times its texture's); a text's letters. */
    glm::vec4 color{1.0f};

    // --- quads ---
    /** Points; 0 gives sharp corners. Never more than half the shorter side. */
    float cornerRadius = 0.0f;
    /** A quad's picture (none: the plain colour); a text's glyph atlas. */
    std::shared_ptr<const OverlayTexture> texture;
    /** The part of the texture the quad shows. */
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    /** Radial fills only: the sweep runs clockwise from the origin. */
    bool fillClockwise = true;
    /** 0 shows nothing, 1 the whole quad; always within 0..1 here. */
    float fillAmount = 1.0f;

    // --- text runs ---
    /** What is written, as given (for the log and tests; the glyphs are what is drawn). */
    std::string text;
    float fontSize = 0.0f;
    std::vector<OverlayGlyph> glyphs;
    /** A dark edge around the letters so they read on any background; width 0: none. */
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;
    /** The glyph quads' points per atlas pixel: 1 / pixels per point, unless scaled up. */
    float pointsPerTexel = 1.0f;
};

// Whether the item's fill covers the point (points of the surface): inside its rectangle, its
// rounded corners, and the filled part. The renderer's shader decides every pixel the same way,
// at the pixel's centre; a pointer can ask here whether it is over the visible part.
bool OverlayQuadCovers(const OverlayItem& item, glm::vec2 point);

}  // namespace engine
