/*
 * Finds fonts on first request, bakes atlases on demand and turns UTF-8 text into lines, sizes and
 * glyph quads. Measuring and laying out send the text through the same two steps: Lines decodes
 * it, splits it and puts in replacement characters, then Wrap breaks what is too wide. Both work
 * in font units, so the breaks do not depend on the atlas's pixel size. The outcome of a font
 * search is remembered per style, a failure too, and a running use counter decides which atlas
 * goes when the map is full.
 */
#include "engine/render/overlay/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/overlay/Utf8.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Indexed by the value of FontStyle, so the order must match the enum.
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr char32_t kTab = U'\t';
constexpr int kTabSpaces = 4;

// A linear search through the whole list; Displayed settles printable ASCII before it comes to
// this.
bool Baked(char32_t c) {
    const std::vector<char32_t>& baked = Font::BakedCodepoints();
    return std::find(baked.begin(), baked.end(), c) != baked.end();
}

// The code point as drawn: itself when the atlas has it, else the replacement character (control
// characters included, which would otherwise draw as nothing and hide a broken text).
char32_t Displayed(const Font& font, char32_t c) {
    if (c == U' ' || c == kTab) return c;
    if (c >= 0x20 && c < 0x7F) return c;  // the common case, always baked
    if (c >= 0x20 && Baked(c) && font.HasGlyph(c)) return c;
    return kReplacementCharacter;
}

// Lines of displayed code points, broken at '\n' (a '\r' before it is dropped).
std::vector<std::u32string> Lines(const Font& font, std::string_view utf8) {
    // Starting with one line means that a text without '\n' gives one line, and "a\n" gives two,
    // the second empty.
    std::vector<std::u32string> lines(1);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') {
            if (!lines.back().empty() && lines.back().back() == U'\r') lines.back().pop_back();
            lines.emplace_back();
            continue;
        }
        // A '\r' is kept for now, since only the code point after it tells whether it belongs to a
        // line break.
        lines.back().push_back(c == U'\r' ? c : Displayed(font, c));
    }
    // One at the very end of the text is dropped like one before '\n'.
    if (!lines.back().empty() && lines.back().back() == U'\r') lines.back().pop_back();
    for (std::u32string& line : lines)
        for (char32_t& c : line)
            if (c == U'\r') c = kReplacementCharacter;  // a lone carriage return is not a line break
    return lines;
}

// The advance of each code point of the line (font units), with kerning towards the next.
float Advance(const Font& font, const std::u32string& line, std::size_t i) {
    // A tab is always four spaces wide, wherever it stands in the line; there are no tab stops.
    if (line[i] == kTab) return kTabSpaces * font.Advance(U' ', 0);
    // No kerning across a tab or at the end of the line: 0 tells the font that nothing follows.
    const char32_t next = i + 1 < line.size() && line[i + 1] != kTab ? line[i + 1] : 0;
    return font.Advance(line[i], next);
}

float LineWidth(const Font& font, const std::u32string& line) {
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) width += Advance(font, line, i);
    return width;
}

// Breaks each line before the words that would take it past `width` (font units); the spaces at a
// break are dropped. A word wider than the width keeps a line of its own and overflows.
std::vector<std::u32string> Wrap(const Font& font, const std::vector<std::u32string>& lines, float width) {
    // Zero, negative and NaN widths all mean no wrapping, which is how callers switch it off.
    if (!(width > 0.0f)) return lines;
    std::vector<std::u32string> wrapped;
    for (const std::u32string& line : lines) {
        std::u32string current;
        std::size_t start = 0;
        while (start <= line.size()) {
            // The next word with the spaces before it.
            std::size_t end = start;
            while (end < line.size() && line[end] == U' ') ++end;
            while (end < line.size() && line[end] != U' ') ++end;
            // If seven letters fit, "aa bbb cc" splits into "aa", " bbb" and " cc": the first two
            // join to "aa bbb", the third would make nine, so "aa bbb" is finished and "cc" starts
            // the next line.
            const std::u32string piece = line.substr(start, end - start);
            // The joined text is measured as a whole, so that kerning across the seam counts. An
            // empty line takes its first piece unchecked, which is what lets a word that is too
            // wide stand alone.
            if (!current.empty() && LineWidth(font, current + piece) > width) {
                wrapped.push_back(current);
                // For a piece of nothing but spaces the search finds no position; the minimum
                // turns that into the piece's length, and the new line starts empty.
                current = piece.substr(std::min(piece.find_first_not_of(U' '), piece.size()));
            } else {
                current += piece;
            }
            if (end >= line.size()) break;
            start = end;
        }
        // Also reached for an empty line, so blank lines in the text survive wrapping.
        wrapped.push_back(current);
    }
    return wrapped;
}

float Snap(float points, float pixelsPerPoint) { return std::round(points * pixelsPerPoint) / pixelsPerPoint; }

}  // namespace

FontLibrary::FontLibrary() : directories_(DefaultSearchDirectories()) {}
FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Of(Engine& engine) { return engine.Service<FontLibrary>(); }

std::vector<std::filesystem::path> FontLibrary::DefaultSearchDirectories() {
    std::vector<std::filesystem::path> directories;
    // A variable that is set but empty counts as unset.
    if (const char* fonts = std::getenv("RAMPION_FONTS"); fonts && *fonts) directories.emplace_back(fonts);
    if (const char* assets = std::getenv("RAMPION_ASSETS"); assets && *assets)
        directories.emplace_back(std::filesystem::path(assets) / "fonts");
    directories.emplace_back(std::filesystem::path(RR_DEFAULT_ASSET_DIR) / "fonts");
    // Where the system's font packages put DejaVu (Debian's fonts-dejavu-core first).
    for (const char* system : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                               "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/Library/Fonts"})
        directories.emplace_back(system);
    return directories;
}

// Resetting the slots also clears `tried`, so a style that failed before is searched for again.
// Pointers handed out by FontOf and Atlas are invalid after this; a TextLayout shares ownership of
// its texture and stays usable.
void FontLibrary::SetSearchDirectories(std::vector<std::filesystem::path> directories) {
    directories_ = std::move(directories);
    atlases_.clear();
    for (Slot& slot : fonts_) slot = Slot{};
}

const Font* FontLibrary::FontOf(FontStyle style) {
    Slot& slot = fonts_[static_cast<std::size_t>(style)];
    if (slot.tried) return slot.font.get();
    // Set before the search, so that a missing font costs one search and one error instead of one
    // for each text drawn.
    slot.tried = true;
    const char* file = kFontFiles[static_cast<std::size_t>(style)];
    std::string searched;
    for (const std::filesystem::path& directory : directories_) {
        const std::filesystem::path path = directory / file;
        std::error_code error;
        // The overload with an error code reports a folder that cannot be read as "no file"
        // instead of throwing.
        if (std::filesystem::is_regular_file(path, error)) {
            // A file that is there but cannot be read does not end the search: the next folder may
            // hold a good one.
            slot.font = Font::Load(path);
            if (slot.font) return slot.font.get();
        }
        searched += (searched.empty() ? "" : ", ") + directory.string();
    }
    log::Error(std::string("The font ") + file + " was not found (looked in " + searched +
               "; install fonts-dejavu-core or set RAMPION_FONTS): text in this style is not drawn");
    return nullptr;
}

float FontLibrary::LineHeight(FontStyle style, float size) {
    const Font* font = FontOf(style);
    if (!font || !(size > 0.0f)) return 0.0f;
    // The descent is negative, so subtracting it adds: ascent 1900, descent -500 and gap 100 make
    // 2500 units, which at 2048 units per em and size 16 is 19.53 points.
    return static_cast<float>(font->ascent() - font->descent() + font->lineGap()) * font->ScaleForSize(size);
}

glm::vec2 FontLibrary::Measure(std::string_view utf8, FontStyle style, float size, float wrapWidth) {
    const Font* font = FontOf(style);
    if (!font || !(size > 0.0f) || utf8.empty()) return glm::vec2(0.0f);
    const float scale = font->ScaleForSize(size);
    // Dividing by the scale turns the width from points into the font units Wrap compares in.
    const std::vector<std::u32string> lines = Wrap(*font, Lines(*font, utf8), wrapWidth / scale);
    float widest = 0.0f;
    for (const std::u32string& line : lines) widest = std::max(widest, LineWidth(*font, line));
    // The gap lies only between lines. With the font from the example in LineHeight, three lines
    // take 18.75 for one line without gap plus 2 × 19.53, about 57.8 points.
    const float height = static_cast<float>(font->ascent() - font->descent()) * scale +
                         static_cast<float>(lines.size() - 1) * LineHeight(style, size);
    return {widest * scale, height};
}

const GlyphAtlas* FontLibrary::Atlas(FontStyle style, int pixelSize) {
    const Font* font = FontOf(style);
    if (!font) return nullptr;
    // Clamped before the key is made, so sizes 200 and 300 share the atlas of 160.
    pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    const auto key = std::make_pair(style, pixelSize);
    auto found = atlases_.find(key);
    if (found == atlases_.end()) {
        // Room is made before the new atlas is baked, so the map never exceeds its limit. The scan
        // for the smallest `lastUse` is short, as the map is.
        if (atlases_.size() >= kMostAtlases) {
            // Frames drawn with it keep its texture alive as long as they need it.
            auto oldest = atlases_.begin();
            for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            atlases_.erase(oldest);
        }
        found = atlases_.emplace(key, KeptAtlas{font->Bake(pixelSize, kAtlasPadding), 0}).first;
    }
    found->second.lastUse = ++uses_;
    // Map entries do not move when others come or go, so the pointer holds until this atlas itself
    // is dropped, by a later call that needs the room or by SetSearchDirectories.
    return &found->second.atlas;
}

TextLayout FontLibrary::Layout(std::string_view utf8, FontStyle style, float size, float pixelsPerPoint,
                               glm::vec2 boxMin, glm::vec2 boxMax, TextAnchor anchor, float outlineWidth, bool wrap) {
    TextLayout layout;
    const Font* font = FontOf(style);
    if (!font || !(size > 0.0f) || utf8.empty()) return layout;
    if (!(pixelsPerPoint > 0.0f) || !std::isfinite(pixelsPerPoint)) pixelsPerPoint = 1.0f;
    const float sizePixels = size * pixelsPerPoint;
    // An infinite size has no whole number to round to.
    if (!std::isfinite(sizePixels)) return layout;
    const GlyphAtlas* atlas = Atlas(style, static_cast<int>(std::lround(sizePixels)));
    if (!atlas || !atlas->texture || atlas->texture->empty()) return layout;
    layout.atlas = atlas->texture;
    // Points per atlas pixel: 1/pixelsPerPoint, more when the atlas is smaller than the text.
    const float k = size / static_cast<float>(atlas->pixelSize);
    // Size 20 at 2 pixels per point uses the atlas of 40, so 0.5; size 200 at 1 is held to the
    // atlas of 160, so 1.25.
    layout.pointsPerTexel = k;
    // Worked out in atlas pixels, because the limit comes from the padding there: at most 3 of the
    // 4 empty pixels, so a quad does not reach its neighbour's picture. With k = 0.5 an outline of
    // 2 points asks for 4 pixels, gets 3, and `grow` becomes 1.5 points.
    const float outlineTexels =
        std::isfinite(outlineWidth) ? std::clamp(outlineWidth / k, 0.0f, kWidestOutlinePixels) : 0.0f;
    const float grow = outlineTexels * k;
    layout.outlineWidth = grow;

    const float scale = font->ScaleForSize(size);
    // A box without width gives 0 here, which means no wrapping.
    const float wrapWidth = wrap ? std::max(boxMax.x - boxMin.x, 0.0f) : 0.0f;
    const std::vector<std::u32string> lines = Wrap(*font, Lines(*font, utf8), wrapWidth / scale);
    const float lineHeight = LineHeight(style, size);
    // Given the same wrap width, so the height counts exactly the lines laid out below.
    const glm::vec2 measured = Measure(utf8, style, size, wrapWidth);
    layout.size = measured;

    // Relies on the enum listing three anchors per row: MiddleRight is 5, so column 2 and row 1.
    const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    float top = boxMin.y;
    if (row == 1) top = (boxMin.y + boxMax.y - measured.y) * 0.5f;
    if (row == 2) top = boxMax.y - measured.y;
    const float atlasWidth = static_cast<float>(atlas->texture->width);
    const float atlasHeight = static_cast<float>(atlas->texture->height);

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::u32string& line = lines[l];
        const float width = LineWidth(*font, line) * scale;
        float pen = boxMin.x;
        if (column == 1) pen = (boxMin.x + boxMax.x - width) * 0.5f;
        if (column == 2) pen = boxMax.x - width;
        // Whole pixels for the baseline and each glyph's corner keep small letters sharp.
        const float baseline = Snap(top + static_cast<float>(font->ascent()) * scale + static_cast<float>(l) * lineHeight,
                                    pixelsPerPoint);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const float advance = Advance(*font, line, i) * scale;
            // Tabs are not baked, so Find would answer with the replacement character; null draws
            // nothing while the pen still advances.
            const AtlasGlyph* glyph = line[i] == kTab ? nullptr : atlas->Find(line[i]);
            if (glyph && glyph->width > 0 && glyph->height > 0) {
                OverlayGlyph quad;
                // The snapped corner is used for this quad only and the pen keeps its exact place,
                // so rounding does not add up along the line.
                quad.min = glm::vec2(Snap(pen + glyph->offsetX * k, pixelsPerPoint),
                                     baseline + glyph->offsetY * k) - glm::vec2(grow);
                quad.max = quad.min + glm::vec2(static_cast<float>(glyph->width), static_cast<float>(glyph->height)) * k +
                           glm::vec2(2.0f * grow);
                // The texture rectangle grows by the same outline in atlas pixels as the quad does
                // in points, which keeps the letter at its size and place within the larger quad.
                quad.uvMin = glm::vec2((static_cast<float>(glyph->x) - outlineTexels) / atlasWidth,
                                       (static_cast<float>(glyph->y) - outlineTexels) / atlasHeight);
                quad.uvMax = glm::vec2((static_cast<float>(glyph->x + glyph->width) + outlineTexels) / atlasWidth,
                                       (static_cast<float>(glyph->y + glyph->height) + outlineTexels) / atlasHeight);
                layout.glyphs.push_back(quad);
            }
            pen += advance;
        }
    }
    return layout;
}

}  // namespace engine
