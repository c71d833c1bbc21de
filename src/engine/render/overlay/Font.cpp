/*
 * Loads a TrueType file through stb_truetype and turns its outlines into 8-bit coverage pixels.
 * Load must succeed before anything else, since the other methods read the font info it sets up.
 * Glyphs can be drawn singly, by measuring with BoxOf and passing that box to Rasterize, or
 * together by Bake, which packs the fixed codepoint list into one texture. Metrics stay in
 * unscaled font units, while boxes and atlas offsets are in pixels.
 */
#include "engine/render/overlay/Font.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/overlay/Utf8.h"

// stb_truetype, compiled here with its functions private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

struct Font::Info {
    stbtt_fontinfo font{};
};

const std::vector<char32_t>& Font::BakedCodepoints() {
    static const std::vector<char32_t> codepoints = [] {
        // Built on the first call and shared afterwards. The two ranges leave out the control
        // characters from 0x7F to 0x9F.
        std::vector<char32_t> list;
        for (char32_t c = 0x20; c <= 0x7E; ++c) list.push_back(c);
        for (char32_t c = 0xA0; c <= 0xFF; ++c) list.push_back(c);  // umlauts, ß, accents, ©, °
        // Typographic quotes (German „…“ too), dashes, ellipsis, bullet, euro, arrows, capital ß.
        for (char32_t c : {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x1E9E, 0x2013, 0x2014, 0x2018,
                           0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191,
                           0x2192, 0x2193, 0x2605, 0x2713})
            list.push_back(c);
        list.push_back(kReplacementCharacter);
        return list;
    }();
    return codepoints;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::Error("Could not open the font " + file.string() + ": " + std::strerror(errno));
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->name_ = file.filename().string();
    font->path_ = file;
    // stb_truetype keeps a pointer into these bytes instead of copying them, so data_ must stay
    // unchanged for as long as info_ is used.
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->info_ = std::make_unique<Info>();
    // An empty file gets -1 here and fails below, so stb_truetype never reads from an empty
    // buffer.
    const int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || stbtt_InitFont(&font->info_->font, font->data_.data(), offset) == 0) {
        log::Error("The font " + file.string() + " is no TrueType font that can be read");
        return nullptr;
    }
    stbtt_GetFontVMetrics(&font->info_->font, &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

// Defined here because destroying info_ needs the complete Info type, which only this file has.
Font::~Font() = default;

// The size is that of the em square, not of ascent to descent: with 2048 units per em, size 32
// gives 32 / 2048 = 0.015625 pixels per unit.
float Font::ScaleForSize(float size) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, size); }

int Font::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
}

// The box is relative to the pen on the baseline with y growing downwards, so y0 is negative for a
// glyph that rises above the baseline.
Font::GlyphBox Font::BoxOf(char32_t codepoint, int pixelSize) const {
    const float scale = ScaleForSize(static_cast<float>(pixelSize));
    GlyphBox box;
    stbtt_GetGlyphBitmapBox(&info_->font, GlyphIndex(codepoint), scale, scale, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

// The box must come from BoxOf with the same codepoint and size, or the glyph is cut off. The
// stride is the bytes from one row to the next, so the glyph can go straight into a larger
// picture.
void Font::Rasterize(char32_t codepoint, int pixelSize, const GlyphBox& box, uint8_t* pixels, int stride) const {
    if (box.width() <= 0 || box.height() <= 0) return;
    const float scale = ScaleForSize(static_cast<float>(pixelSize));
    stbtt_MakeGlyphBitmap(&info_->font, pixels, box.width(), box.height(), stride, scale, scale,
                          GlyphIndex(codepoint));
}

// Index 0 is the font's missing-glyph shape, which is how stb_truetype reports an unmapped
// codepoint.
bool Font::HasGlyph(char32_t codepoint) const { return GlyphIndex(codepoint) != 0; }

// Returned in font units, so the caller multiplies by ScaleForSize. A next of 0 means no following
// character and leaves out kerning.
float Font::Advance(char32_t codepoint, char32_t next) const {
    const int glyph = GlyphIndex(codepoint);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    if (next != 0) advance += stbtt_GetGlyphKernAdvance(&info_->font, glyph, GlyphIndex(next));
    return static_cast<float>(advance);
}

GlyphAtlas Font::Bake(int pixelSize, int padding) const {
    GlyphAtlas atlas;
    atlas.pixelSize = pixelSize;
    atlas.padding = padding;
    const float scale = ScaleForSize(static_cast<float>(pixelSize));

    struct Pending {
        char32_t codepoint;
        int glyph;
        int x0, y0, x1, y1;
    };
    std::vector<Pending> pending;
    long area = 0;
    for (char32_t c : BakedCodepoints()) {
        const int glyph = GlyphIndex(c);
        if (glyph == 0 && c != kReplacementCharacter) continue;  // stands in through the replacement
        Pending p{c, glyph, 0, 0, 0, 0};
        stbtt_GetGlyphBitmapBox(&info_->font, glyph, scale, scale, &p.x0, &p.y0, &p.x1, &p.y1);
        pending.push_back(p);
        // Each glyph counts with one padding per axis: 10 x 12 pixels with padding 1 adds 11 * 13
        // = 143.
        area += static_cast<long>(p.x1 - p.x0 + padding) * (p.y1 - p.y0 + padding);
    }
    // Tall glyphs first keep the rows tight.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return (a.y1 - a.y0) > (b.y1 - b.y0); });

    // Doubles until a square of this width holds the area plus a quarter for gaps, up to 4096. An
    // area of 10000 needs 12500: 64 * 64 is too small, 128 * 128 = 16384 is enough.
    int width = 64;
    while (static_cast<long>(width) * width < area * 5 / 4 && width < 4096) width *= 2;
    // Rows, left to right; the height is what the rows need.
    int x = padding, y = padding, rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    for (const Pending& p : pending) {
        const int w = p.x1 - p.x0, h = p.y1 - p.y0;
        // The right-hand padding counts too, so no glyph touches the texture's edge or its
        // neighbour.
        if (x + w + padding > width) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += w + padding;
        rowHeight = std::max(rowHeight, h);
    }
    const int height = y + rowHeight + padding;
    // The pen stands just past the last glyph, with the padding already added, and rowHeight is
    // that of the unfinished last row.
    atlas.penX = x;
    atlas.penY = y;
    atlas.rowHeight = rowHeight;
    atlas.texture = OverlayTexture::MakeAlpha(width, height);
    // places was filled in the sorted order of pending, so the same index belongs to the same
    // glyph in both.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        AtlasGlyph glyph;
        glyph.x = places[i].first;
        glyph.y = places[i].second;
        glyph.width = p.x1 - p.x0;
        glyph.height = p.y1 - p.y0;
        glyph.offsetX = static_cast<float>(p.x0);
        glyph.offsetY = static_cast<float>(p.y0);
        if (glyph.width > 0 && glyph.height > 0)
            stbtt_MakeGlyphBitmap(&info_->font,
                                  atlas.texture->pixels.data() + static_cast<std::size_t>(glyph.y) * width + glyph.x,
                                  glyph.width, glyph.height, width, scale, scale, p.glyph);
        // Glyphs without pixels, such as the space, are entered too, with an empty box.
        atlas.glyphs.emplace(p.codepoint, glyph);
    }
    return atlas;
}

}  // namespace engine
