#pragma once
// The interface's fonts: DejaVu Sans and DejaVu Sans Bold, found at run time, and their glyph
// atlases, baked once per font and pixel size and kept while the engine runs. Text is measured
// (for layout) and laid out into glyph quads here, the same way headless and windowed, so what a
// test measures is what the window shows.
//
// Without the font files the game still runs: one error in the log names where they were looked
// for, text measures 0 x 0 and draws nothing.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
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
    // Empty atlas pixels around each glyph, and so the widest outline in atlas pixels.
    static constexpr int kAtlasPadding = 4;
    static constexpr float kWidestOutlinePixels = 3.0f;
    // Atlases kept at most; the one used longest ago goes first. A window dragged larger under a
    // scaling canvas asks for a new pixel size nearly every frame, and each atlas is a texture.
    static constexpr std::size_t kMostAtlases = 16;

    FontLibrary();
    ~FontLibrary();

    static FontLibrary& Of(Engine& engine);

    // The folders searched, in order: $RAMPION_FONTS, "fonts" in the game's assets, the system's
    // font folders.
    static std::vector<std::filesystem::path> DefaultSearchDirectories();
    // Look elsewhere from now on (fonts and atlases made so far are dropped).
    void SetSearchDirectories(std::vector<std::filesystem::path> directories);

    // The font of the style, loaded on first use; none when it cannot be found or read.
    const Font* FontOf(FontStyle style);
    bool available(FontStyle style) { return FontOf(style) != nullptr; }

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
    const GlyphAtlas* Atlas(FontStyle style, int pixelSize);
    std::size_t atlasCount() const { return atlases_.size(); }

private:
    struct Slot {
        std::unique_ptr<Font> font;
        bool tried = false;
    };
    std::vector<std::filesystem::path> directories_;
    std::array<Slot, 2> fonts_;
    struct KeptAtlas {
        GlyphAtlas atlas;
        uint64_t lastUse = 0;
    };
    std::map<std::pair<FontStyle, int>, KeptAtlas> atlases_;
    uint64_t uses_ = 0;
};

}  // namespace engine
