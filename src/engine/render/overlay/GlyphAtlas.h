#pragma once
// Glyph pictures of one pixel size packed in one coverage texture, row by row. The common glyphs
// are baked together when the atlas is made (Font::Bake); a glyph first needed later is added on
// the last row or on new rows below it, the texture growing taller as it must.
//
// Adding never changes the texture a layout already holds: it makes a copy with the new glyphs
// (a new id, which the renderer uploads the first time a frame shows it). Frames drawn before go
// on drawing from the old one, and it is let go once nothing holds it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/overlay/OverlayTexture.h"

namespace engine {

class Font;

// A glyph's picture in an atlas and where it stands against the pen, in atlas pixels.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas; 0 x 0 for a blank (space)
    float offsetX = 0.0f;                     // from the pen to the picture's left edge
    float offsetY = 0.0f;                     // from the baseline to the picture's top, negative above
};

// The glyphs of one pixel size, packed in one coverage texture.
struct GlyphAtlas {
    /** Em size in pixels the glyphs were rasterised at. */
    int pixelSize = 0;
    /** Empty pixels around every glyph: room for an outline to spread into. */
    int padding = 0;
    std::shared_ptr<OverlayTexture> texture;
    std::unordered_map<char32_t, AtlasGlyph> glyphs;
    /** Where the next glyph goes: the pen on the last row, and that row's height so far. */
    int penX = 0, penY = 0, rowHeight = 0;
    /** When a text last drew from it (the font library's count of uses). */
    uint64_t lastUse = 0;

    // The glyph of the code point; the replacement character's for one that was not baked.
    const AtlasGlyph* Find(char32_t codepoint) const;
    bool Holds(char32_t codepoint) const { return glyphs.find(codepoint) != glyphs.end(); }
};

// A glyph to add to an atlas: the code point and the font that draws it.
struct GlyphToBake {
    char32_t codepoint = 0;
    const Font* font = nullptr;
};

// Adds the glyphs (none of them in the atlas yet, no code point twice) into a copy of the atlas's
// texture, taller if they need it but never past `heightLimit` pixels. False, with the atlas as it
// was, when they do not all fit.
bool AddGlyphs(GlyphAtlas& atlas, const std::vector<GlyphToBake>& glyphs, int heightLimit);

}  // namespace engine
