#pragma once
// One TrueType font file, read through stb_truetype: its metrics for laying out and measuring
// text, and its glyphs baked into an atlas for a pixel size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/overlay/OverlayTexture.h"

namespace engine {

// A glyph's picture in an atlas and where it stands against the pen, in atlas pixels.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas; 0 x 0 for a blank (space)
    float offsetX = 0.0f;                     // from the pen to the picture's left edge
    float offsetY = 0.0f;                     // from the baseline to the picture's top, negative above
};

// The glyphs of one font at one pixel size, packed in one coverage texture.
struct GlyphAtlas {
    /** Em size in pixels the glyphs were rasterised at. */
    int pixelSize = 0;
    /** Empty pixels around every glyph: room for an outline to spread into. */
    int padding = 0;
    std::shared_ptr<OverlayTexture> texture;
    std::unordered_map<char32_t, AtlasGlyph> glyphs;

    // The glyph of the code point; the replacement character's for one that was not baked.
    const AtlasGlyph* Find(char32_t codepoint) const;
};

class Font {
public:
    // The font in the file; nothing (with the reason in the log) when it cannot be read.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // What the font's file is called, for the log.
    const std::string& name() const { return name_; }

    // Scale from font units to an em of `size` (points or pixels alike).
    float ScaleForSize(float size) const;
    // In font units.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    int lineGap() const { return lineGap_; }

    // Whether the font draws the code point (the replacement character stands in for the others).
    bool HasGlyph(char32_t codepoint) const;
    // The pen's advance after the code point, in font units, with the kerning towards the next
    // code point (0: none follows).
    float Advance(char32_t codepoint, char32_t next) const;

    // Rasterises the code points the game writes (Latin with German, common punctuation, the
    // replacement character) at an em of `pixelSize`, once; the interface keeps the atlas.
    GlyphAtlas Bake(int pixelSize, int padding) const;

    // The code points baked into every atlas.
    static const std::vector<char32_t>& BakedCodepoints();

private:
    Font() = default;
    int GlyphIndex(char32_t codepoint) const;

    std::string name_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine
