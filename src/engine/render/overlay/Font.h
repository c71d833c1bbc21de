#pragma once
// One TrueType or OpenType font file (or the first face of a collection), read through
// stb_truetype: its metrics for laying out and measuring text, and its glyphs rasterised into an
// atlas for a pixel size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/overlay/GlyphAtlas.h"

namespace engine {

class Font {
public:
    // The font in the file; nothing (with the reason in the log) when it cannot be read.
    static std::unique_ptr<Font> Load(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // What the font's file is called, for the log.
    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }

    // Scale from font units to an em of `size` (points or pixels alike).
    float ScaleForSize(float size) const;
    // In font units.
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    int lineGap() const { return lineGap_; }
    // How much larger one font unit of this font is than one of `other` at the same em size:
    // what turns this font's advances into the other's units when the two share a line.
    float UnitsRelativeTo(const Font& other) const { return ScaleForSize(1.0f) / other.ScaleForSize(1.0f); }

    // Whether the font draws the code point (the replacement character stands in for the others).
    bool HasGlyph(char32_t codepoint) const;
    // The pen's advance after the code point, in font units, with the kerning towards the next
    // code point (0: none follows).
    float Advance(char32_t codepoint, char32_t next) const;

    // Rasterises the code points the game writes most (Latin with German, common punctuation, the
    // replacement character) at an em of `pixelSize`, once: a new atlas, which the interface keeps
    // and adds other glyphs to as texts need them.
    GlyphAtlas Bake(int pixelSize, int padding) const;

    // The code points baked into every new atlas.
    static const std::vector<char32_t>& BakedCodepoints();

    // The box of the code point's picture rasterised at an em of `pixelSize`: from the pen on the
    // baseline to its corners, y down. Empty for a blank.
    struct GlyphBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int width() const { return x1 - x0; }
        int height() const { return y1 - y0; }
    };
    GlyphBox BoxOf(char32_t codepoint, int pixelSize) const;
    // Rasterises the picture BoxOf measured into `pixels`, whose rows lie `stride` bytes apart.
    void Rasterize(char32_t codepoint, int pixelSize, const GlyphBox& box, uint8_t* pixels, int stride) const;

private:
    Font() = default;
    int GlyphIndex(char32_t codepoint) const;

    std::string name_;
    std::filesystem::path path_;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace engine
