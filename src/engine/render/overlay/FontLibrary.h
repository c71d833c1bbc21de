#pragma once
// The interface's fonts: DejaVu Sans and DejaVu Sans Bold, found at run time, and their glyph
// atlases, one per style and pixel size, kept while the engine runs. Text is measured (for
// layout) and laid out into glyph quads here, the same way headless and windowed, so what a test
// measures is what the window shows.
//
// A new atlas holds the glyphs the game writes most (Latin, German, common punctuation); any
// other letter a text needs, a Cyrillic or Greek nickname say, is rasterised into it the first
// time. Where DejaVu has no glyph for a code point, the first of a few common fallback fonts
// installed that has one draws it (Noto Sans, Noto Sans CJK, Droid Sans Fallback, FreeSans, the
// other DejaVu faces); what no font has shows as the replacement box, and the log says so once
// for each such code point. Which font draws a code point is looked up once, so a frame of text
// already shown bakes and searches nothing.
//
// Without the DejaVu files the game still runs: one error in the log names where they were
// looked for, text measures 0 x 0 and draws nothing.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/overlay/Font.h"
#include "engine/render/overlay/OverlayItem.h"

namespace engine {

class Engine;

enum class FontStyle : uint8_t { Regular, Bold };

// Where a text sits in its box: vertically upper, middle or lower; horizontally left, centre or
// right (each line on its own).
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextLayout {
    /** The atlas the glyphs come from; none when there is no font. */
    std::shared_ptr<const OverlayTexture> atlas;
    std::vector<OverlayGlyph> glyphs;
    /** The text's own extent (widest line, all lines), points. */
    glm::vec2 size{0.0f};
    /** Points per atlas pixel of the glyph quads. */
    float pointsPerTexel = 1.0f;
    /** The outline width the quads made room for (points): the asked one, or the widest possible. */
    float outlineWidth = 0.0f;
};

class FontLibrary {
public:
    // Text this large or larger is drawn from a smaller atlas, scaled up: atlases of huge sizes
    // would take megabytes for one countdown digit.
    static constexpr int kLargestPixelSize = 160;
    // Empty atlas pixels between glyphs: filtering at a glyph's edge reads these, never its
    // neighbour. An outline does not spread into them: the renderer keeps each glyph's looks for
    // its outline inside the glyph's own picture, so an outline may be wider than the padding.
    static constexpr int kAtlasPadding = 4;
    // The widest outline, atlas pixels: it is found by looking around each pixel in 16
    // directions, which would leave gaps in a wider ring.
    static constexpr float kWidestOutlinePixels = 3.0f;
    // Atlases kept at most; the one used longest ago goes first. A window dragged larger under a
    // scaling canvas asks for a new pixel size nearly every frame, and each atlas is a texture.
    static constexpr std::size_t kMostAtlases = 16;
    // Glyphs baked on demand make an atlas's texture grow taller up to this many pixels; after
    // that a text whose glyphs do not fit gets a new page (a texture of its own) holding them all.
    static constexpr int kAtlasSideLimit = 4096;
    // Pages kept per atlas; beyond that the one used longest ago goes (never the first).
    static constexpr std::size_t kMostPages = 8;

    FontLibrary();
    ~FontLibrary();

    static FontLibrary& Of(Engine& engine);

    // The folders searched, in order: $RAMPION_FONTS, "fonts" in the game's assets, the system's
    // font folders.
    static std::vector<std::filesystem::path> DefaultSearchDirectories();
    // Look elsewhere from now on (fonts and atlases made so far are dropped); the fallbacks too
    // are then looked for only there.
    void SetSearchDirectories(std::vector<std::filesystem::path> directories);
    // The system's font folders, searched with their subfolders for the fallback fonts.
    static std::vector<std::filesystem::path> SystemFontFolders();

    // The font of the style, loaded on first use; none when it cannot be found or read.
    const Font* FontOf(FontStyle style);
    bool available(FontStyle style) { return FontOf(style) != nullptr; }

    // The font that draws the code point in the style: the style's own when it has the glyph,
    // else the first fallback font that has it; none when no font has it (it shows as the
    // replacement box; the first time, a warning in the log) or the style has no font.
    const Font* FontFor(FontStyle style, char32_t codepoint);
    // The fallback font files, in the order they are tried. By default the common fallbacks
    // found in the search directories and the system's font folders (bold faces first for bold
    // text); a list given here replaces that search, an empty one leaves only DejaVu.
    void SetFallbackFonts(std::vector<std::filesystem::path> files);
    // The atlases' side limit (pixels, at least 64) from now on; atlases made so far are dropped.
    void SetAtlasSideLimit(int pixels);

    // The extent of the text at an em of `size` points: the widest line, and every line's height.
    // With a wrap width (points) the lines break between words to stay within it, as in Layout.
    glm::vec2 Measure(std::string_view utf8, FontStyle style, float size, float wrapWidth = 0.0f);
    // The distance between two baselines, points.
    float LineHeight(FontStyle style, float size);

    // The text laid out in the box (points), drawn sharp at `pixelsPerPoint`. Glyph quads grow by
    // `outlineWidth` (points) on every side, so an outline has room around the letters. Lines
    // break at '\n', and with `wrap` also between words where the box's width ends; a word wider
    // than the box, like a text taller than it, overflows.
    TextLayout Layout(std::string_view utf8, FontStyle style, float size, float pixelsPerPoint, glm::vec2 boxMin,
                      glm::vec2 boxMax, TextAnchor anchor, float outlineWidth = 0.0f, bool wrap = false);

    // The atlas of the style at an em of `pixelSize` (clamped to 1..kLargestPixelSize), baked on
    // first use; none without the font.
    // That is the atlas's first page, the one the common glyphs were baked into.
    const GlyphAtlas* Atlas(FontStyle style, int pixelSize);
    std::size_t atlasCount() const { return atlases_.size(); }
    // The pages of the style's atlas at the pixel size so far (0: not made).
    std::size_t pageCount(FontStyle style, int pixelSize) const;

private:
    struct Slot {
        std::unique_ptr<Font> font;
        bool tried = false;
    };
    struct StyleFonts {
        Slot own;
        // Indices into fallbacks_, in the order they are tried for this style.
        std::vector<std::size_t> fallbacks;
        // Which font draws each code point beyond ASCII asked for so far (none: the box).
        std::unordered_map<char32_t, const Font*> drawnBy;
    };
    struct Fallback {
        std::filesystem::path file;
        Slot slot;
    };
    struct KeptAtlas {
        std::vector<std::unique_ptr<GlyphAtlas>> pages;  // the first one baked with the common glyphs
        uint64_t lastUse = 0;
    };

    KeptAtlas* KeptAtlasOf(FontStyle style, int pixelSize);
    GlyphAtlas& PageFor(KeptAtlas& atlas, FontStyle style, const std::vector<std::u32string>& lines);
    void FindFallbacks();
    const Font* FallbackFont(std::size_t index);
    void ForgetFallbacks();

    std::vector<std::filesystem::path> directories_;
    std::array<StyleFonts, 2> fonts_;
    std::optional<std::vector<std::filesystem::path>> fallbackFiles_;  // given instead of the search
    std::vector<Fallback> fallbacks_;
    bool fallbacksFound_ = false;
    bool searchSystemFolders_ = true;
    std::unordered_set<char32_t> warnedMissing_;
    int atlasSideLimit_ = kAtlasSideLimit;
    std::map<std::pair<FontStyle, int>, KeptAtlas> atlases_;
    uint64_t uses_ = 0;
};

}  // namespace engine
