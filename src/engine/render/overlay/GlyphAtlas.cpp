/*
 * Looks up glyphs in an atlas and adds new ones in two stages: places are first worked out on
 * local copies of the pen, then pixels and table are written. Each failing return comes before the
 * first write to the atlas, which is what leaves it untouched when the glyphs do not fit.
 */
#include "engine/render/overlay/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/render/overlay/Font.h"
#include "engine/render/overlay/Utf8.h"

namespace engine {

// Null when neither the glyph nor the replacement character is in the atlas, so callers must
// check.
const AtlasGlyph* GlyphAtlas::Find(char32_t codepoint) const {
    if (auto found = glyphs.find(codepoint); found != glyphs.end()) return &found->second;
    if (auto found = glyphs.find(kReplacementCharacter); found != glyphs.end()) return &found->second;
    return nullptr;
}

bool AddGlyphs(GlyphAtlas& atlas, const std::vector<GlyphToBake>& glyphs, int heightLimit) {
    if (glyphs.empty()) return true;
    if (!atlas.texture || atlas.texture->width <= 0) return false;
    const int padding = atlas.padding;
    const int width = atlas.texture->width;
    const int height = atlas.texture->height;

    struct Placed {
        const GlyphToBake* glyph;
        Font::GlyphBox box;
        int x = 0, y = 0;
    };
    std::vector<Placed> placed;
    placed.reserve(glyphs.size());
    for (const GlyphToBake& glyph : glyphs)
        if (glyph.font) placed.push_back({&glyph, glyph.font->BoxOf(glyph.codepoint, atlas.pixelSize)});
    // Tall glyphs first keep the new rows tight, as in the first bake.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.height() > b.box.height(); });

    int x = atlas.penX, y = atlas.penY, rowHeight = atlas.rowHeight;
    for (Placed& p : placed) {
        const int w = std::max(p.box.width(), 0), h = std::max(p.box.height(), 0);
        // Too wide even for an empty row; starting a new one would not help.
        if (w + 2 * padding > width) return false;
        // With width 256 and padding 4, a glyph 20 wide at x = 240 would need 264, so it starts a
        // new row at x = 4.
        if (x + w + padding > width) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        x += w + padding;
        rowHeight = std::max(rowHeight, h);
    }
    const int needed = y + rowHeight + padding;
    int newHeight = height;
    if (needed > height) {
        // Twice as tall at a time, so a page filling up glyph by glyph is not copied for each.
        newHeight = std::max(needed, static_cast<int>(std::min<long>(2L * height, heightLimit)));
        // For a height of 256 and a limit of 1024, a need of 300 gives 512 and a need of 600 gives
        // 600; a need of 1100 ends here.
        if (newHeight > heightLimit) return false;
    }

    std::shared_ptr<OverlayTexture> texture = OverlayTexture::MakeAlpha(width, newHeight);
    // The width is unchanged, so a straight copy keeps the old glyphs at their coordinates.
    std::memcpy(texture->pixels.data(), atlas.texture->pixels.data(),
                std::min(atlas.texture->pixels.size(), texture->pixels.size()));
    for (const Placed& p : placed) {
        AtlasGlyph glyph;
        glyph.x = p.x;
        glyph.y = p.y;
        glyph.width = std::max(p.box.width(), 0);
        glyph.height = std::max(p.box.height(), 0);
        glyph.offsetX = static_cast<float>(p.box.x0);
        glyph.offsetY = static_cast<float>(p.box.y0);
        // Blanks have no pixels to draw but are still entered in the table, so they are found
        // later.
        if (glyph.width > 0 && glyph.height > 0)
            p.glyph->font->Rasterize(p.glyph->codepoint, atlas.pixelSize, p.box,
                                     texture->pixels.data() + static_cast<std::size_t>(glyph.y) * width + glyph.x,
                                     width);
        atlas.glyphs.emplace(p.glyph->codepoint, glyph);
    }
    atlas.texture = std::move(texture);
    atlas.penX = x;
    atlas.penY = y;
    atlas.rowHeight = rowHeight;
    return true;
}

}  // namespace engine
