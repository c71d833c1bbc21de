#include "engine/render/overlay/FontLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/overlay/Utf8.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Indexed by the value of FontStyle, so the order must match the enum.
constexpr const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr char32_t kTab = U'\t';
constexpr int kTabSpaces = 4;

// Fallback faces by file name, as the common font packages install them, the closest to DejaVu
// Sans first. Bold text tries the bold faces first, then DejaVu Sans itself (the regular face
// covers more than the bold one), then the rest.
constexpr const char* kBoldFallbackFiles[] = {
    "NotoSans-Bold.ttf", "NotoSansCJK-Bold.ttc", "FreeSansBold.ttf", "DejaVuSans.ttf",
};
constexpr const char* kFallbackFiles[] = {
    "NotoSans-Regular.ttf",        "NotoSansCJK-Regular.ttc",      "DroidSansFallbackFull.ttf",
    "DroidSansFallback.ttf",       "FreeSans.ttf",                 "NotoSansSymbols-Regular.ttf",
    "NotoSansSymbols2-Regular.ttf", "DejaVuSansMono.ttf",          "DejaVuSerif.ttf",
    "DejaVuMathTeXGyre.ttf",       "FreeSerif.ttf",
};
// Font folders searched with their subfolders for the fallbacks, after the search directories.
// A folder of very many files is not read to its end: the search is done once, mid-frame.
constexpr std::size_t kMostFolderEntries = 20000;

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::string CodepointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// The fonts one text is set in: its style's own, and for a code point that one lacks the
// fallback the library found for it.
struct TextFaces {
    FontLibrary& library;
    FontStyle style;
    const Font& own;

    const Font& Of(char32_t c) const {
        if (c < 0x80 || c == kReplacementCharacter) return own;
        const Font* font = library.FontFor(style, c);
        return font ? *font : own;
    }
};

// The code point as drawn: itself when a font has it, else the replacement character (control
// characters included, which would otherwise draw as nothing and hide a broken text).
char32_t Displayed(const TextFaces& faces, char32_t c) {
    if (c == U' ' || c == kTab) return c;
    if (c >= 0x20 && c < 0x7F) return c;  // the common case, always baked
    if (IsControl(c)) return kReplacementCharacter;
    return faces.library.FontFor(faces.style, c) ? c : kReplacementCharacter;
}

// Lines of displayed code points, broken at '\n' (a '\r' before it is dropped).
std::vector<std::u32string> Lines(const TextFaces& faces, std::string_view utf8) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : DecodeUtf8(utf8)) {
        if (c == U'\n') {
            if (!lines.back().empty() && lines.back().back() == U'\r') lines.back().pop_back();
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(c == U'\r' ? c : Displayed(faces, c));
    }
    if (!lines.back().empty() && lines.back().back() == U'\r') lines.back().pop_back();
    for (std::u32string& line : lines)
        for (char32_t& c : line)
            if (c == U'\r') c = kReplacementCharacter;  // a lone carriage return is not a line break
    return lines;
}

// The advance of each code point of the line in the style's own font units, with kerning towards
// the next when the same font draws both.
float Advance(const TextFaces& faces, const std::u32string& line, std::size_t i) {
    if (line[i] == kTab) return kTabSpaces * faces.own.Advance(U' ', 0);
    const Font& font = faces.Of(line[i]);
    const char32_t next = i + 1 < line.size() && line[i + 1] != kTab && &faces.Of(line[i + 1]) == &font ? line[i + 1] : 0;
    if (&font == &faces.own) return font.Advance(line[i], next);
    return font.Advance(line[i], next) * font.UnitsRelativeTo(faces.own);
}

float LineWidth(const TextFaces& faces, const std::u32string& line) {
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) width += Advance(faces, line, i);
    return width;
}

// Breaks each line before the words that would take it past `width` (font units); the spaces at a
// break are dropped. A word wider than the width keeps a line of its own and overflows.
std::vector<std::u32string> Wrap(const TextFaces& faces, const std::vector<std::u32string>& lines, float width) {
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
            const std::u32string piece = line.substr(start, end - start);
            if (!current.empty() && LineWidth(faces, current + piece) > width) {
                wrapped.push_back(current);
                current = piece.substr(std::min(piece.find_first_not_of(U' '), piece.size()));
            } else {
                current += piece;
            }
            if (end >= line.size()) break;
            start = end;
        }
        wrapped.push_back(current);
    }
    return wrapped;
}

// The extent of the lines (points): the widest line, and every line's height; with the width of
// each line (font units) for whoever lays them out next.
glm::vec2 Extent(const TextFaces& faces, const std::vector<std::u32string>& lines, float scale, float lineHeight,
                 std::vector<float>* widths) {
    float widest = 0.0f;
    for (const std::u32string& line : lines) {
        const float width = LineWidth(faces, line);
        widest = std::max(widest, width);
        if (widths) widths->push_back(width);
    }
    const float height = static_cast<float>(faces.own.ascent() - faces.own.descent()) * scale +
                         static_cast<float>(lines.size() - 1) * lineHeight;
    return {widest * scale, height};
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

void FontLibrary::SetSearchDirectories(std::vector<std::filesystem::path> directories) {
    directories_ = std::move(directories);
    searchSystemFolders_ = false;
    atlases_.clear();
    ForgetFallbacks();
    for (StyleFonts& fonts : fonts_) fonts.own = Slot{};
}

void FontLibrary::SetFallbackFonts(std::vector<std::filesystem::path> files) {
    fallbackFiles_ = std::move(files);
    atlases_.clear();  // their glyphs may have come from the fallbacks dropped
    ForgetFallbacks();
}

void FontLibrary::SetAtlasSideLimit(int pixels) {
    atlasSideLimit_ = std::max(pixels, 64);
    atlases_.clear();
}

void FontLibrary::ForgetFallbacks() {
    fallbacks_.clear();
    fallbacksFound_ = false;
    for (StyleFonts& fonts : fonts_) {
        fonts.fallbacks.clear();
        fonts.drawnBy.clear();
    }
}

const Font* FontLibrary::FontOf(FontStyle style) {
    Slot& slot = fonts_[static_cast<std::size_t>(style)].own;
    if (slot.tried) return slot.font.get();
    slot.tried = true;
    const char* file = kFontFiles[static_cast<std::size_t>(style)];
    std::string searched;
    for (const std::filesystem::path& directory : directories_) {
        const std::filesystem::path path = directory / file;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            slot.font = Font::Load(path);
            if (slot.font) return slot.font.get();
        }
        searched += (searched.empty() ? "" : ", ") + directory.string();
    }
    log::Error(std::string("The font ") + file + " was not found (looked in " + searched +
               "; install fonts-dejavu-core or set RAMPION_FONTS): text in this style is not drawn");
    return nullptr;
}

const Font* FontLibrary::FontFor(FontStyle style, char32_t codepoint) {
    const Font* own = FontOf(style);
    if (!own || IsControl(codepoint)) return nullptr;
    if (codepoint < 0x80 || codepoint == kReplacementCharacter) return own;
    StyleFonts& fonts = fonts_[static_cast<std::size_t>(style)];
    if (auto found = fonts.drawnBy.find(codepoint); found != fonts.drawnBy.end()) return found->second;
    const Font* drawing = own->HasGlyph(codepoint) ? own : nullptr;
    if (!drawing) {
        FindFallbacks();
        for (std::size_t index : fonts.fallbacks) {
            const Font* fallback = FallbackFont(index);
            if (fallback && fallback->HasGlyph(codepoint)) {
                drawing = fallback;
                break;
            }
        }
    }
    if (!drawing && warnedMissing_.insert(codepoint).second)
        log::Warning("No font here has a glyph for " + CodepointName(codepoint) + ": it shows as a box");
    fonts.drawnBy.emplace(codepoint, drawing);
    return drawing;
}

const Font* FontLibrary::FallbackFont(std::size_t index) {
    Slot& slot = fallbacks_[index].slot;
    if (!slot.tried) {
        slot.tried = true;
        slot.font = Font::Load(fallbacks_[index].file);
        if (slot.font) log::Info("Letters DejaVu lacks are drawn from " + slot.font->path().string());
    }
    return slot.font.get();
}

void FontLibrary::FindFallbacks() {
    if (fallbacksFound_) return;
    fallbacksFound_ = true;
    const auto add = [&](const std::filesystem::path& file) {
        for (std::size_t i = 0; i < fallbacks_.size(); ++i)
            if (fallbacks_[i].file == file) return i;
        fallbacks_.push_back({file, Slot{}});
        return fallbacks_.size() - 1;
    };
    if (fallbackFiles_) {
        for (const std::filesystem::path& file : *fallbackFiles_) {
            const std::size_t index = add(file);
            for (StyleFonts& fonts : fonts_) fonts.fallbacks.push_back(index);
        }
        return;
    }

    // Where each wanted file is: the search directories first, in their order, then the system's
    // font folders with their subfolders (the first path in name order where a folder has two).
    std::unordered_map<std::string, std::filesystem::path> found;
    std::unordered_set<std::string> wanted(std::begin(kFallbackFiles), std::end(kFallbackFiles));
    wanted.insert(std::begin(kBoldFallbackFiles), std::end(kBoldFallbackFiles));
    std::error_code error;
    for (const std::filesystem::path& directory : directories_) {
        for (const std::string& name : wanted) {
            if (found.count(name)) continue;
            const std::filesystem::path path = directory / name;
            if (std::filesystem::is_regular_file(path, error)) found.emplace(name, path);
        }
    }
    if (searchSystemFolders_) {
        for (const std::filesystem::path& root : SystemFontFolders()) {
            std::unordered_map<std::string, std::filesystem::path> inRoot;
            std::size_t entries = 0;
            for (auto it = std::filesystem::recursive_directory_iterator(
                     root, std::filesystem::directory_options::skip_permission_denied, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (++entries > kMostFolderEntries) break;
                const std::string name = it->path().filename().string();
                std::error_code unreadable;  // one entry that cannot be read does not end the walk
                if (!wanted.count(name) || found.count(name) || !it->is_regular_file(unreadable)) continue;
                auto [place, added] = inRoot.emplace(name, it->path());
                if (!added && it->path() < place->second) place->second = it->path();
            }
            error.clear();
            found.merge(inRoot);
        }
    }

    for (std::size_t style = 0; style < fonts_.size(); ++style) {
        const Font* own = fonts_[style].own.font.get();
        const auto take = [&](const char* name) {
            auto place = found.find(name);
            if (place == found.end()) return;
            if (own && std::filesystem::equivalent(place->second, own->path(), error)) return;
            const std::size_t index = add(place->second);
            std::vector<std::size_t>& list = fonts_[style].fallbacks;
            if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
        };
        if (static_cast<FontStyle>(style) == FontStyle::Bold)
            for (const char* name : kBoldFallbackFiles) take(name);
        for (const char* name : kFallbackFiles) take(name);
    }
}

std::vector<std::filesystem::path> FontLibrary::SystemFontFolders() {
    std::vector<std::filesystem::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folders.emplace_back(std::filesystem::path(data) / "fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        folders.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    folders.emplace_back("/Library/Fonts");
    folders.emplace_back("/System/Library/Fonts");
    return folders;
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
    const TextFaces faces{*this, style, *font};
    const float scale = font->ScaleForSize(size);
    const std::vector<std::u32string> lines = Wrap(faces, Lines(faces, utf8), wrapWidth / scale);
    return Extent(faces, lines, scale, LineHeight(style, size), nullptr);
}

FontLibrary::KeptAtlas* FontLibrary::KeptAtlasOf(FontStyle style, int pixelSize) {
    const Font* font = FontOf(style);
    if (!font) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    const auto key = std::make_pair(style, pixelSize);
    auto found = atlases_.find(key);
    if (found == atlases_.end()) {
        if (atlases_.size() >= kMostAtlases) {
            // Frames drawn with it keep its texture alive as long as they need it.
            auto oldest = atlases_.begin();
            for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
                if (it->second.lastUse < oldest->second.lastUse) oldest = it;
            atlases_.erase(oldest);
        }
        KeptAtlas kept;
        kept.pages.push_back(std::make_unique<GlyphAtlas>(font->Bake(pixelSize, kAtlasPadding)));
        found = atlases_.emplace(key, std::move(kept)).first;
    }
    found->second.lastUse = ++uses_;
    return &found->second;
}

const GlyphAtlas* FontLibrary::Atlas(FontStyle style, int pixelSize) {
    KeptAtlas* kept = KeptAtlasOf(style, pixelSize);
    return kept ? kept->pages.front().get() : nullptr;
}

std::size_t FontLibrary::pageCount(FontStyle style, int pixelSize) const {
    const auto found = atlases_.find(std::make_pair(style, std::clamp(pixelSize, 1, kLargestPixelSize)));
    return found == atlases_.end() ? 0 : found->second.pages.size();
}

GlyphAtlas& FontLibrary::PageFor(KeptAtlas& kept, FontStyle style, const std::vector<std::u32string>& lines) {
    GlyphAtlas& first = *kept.pages.front();
    // The first page was baked with every ASCII glyph, so only the others need looking up there.
    const auto holdsAll = [&](const GlyphAtlas& page) {
        const bool skipAscii = &page == &first;
        for (const std::u32string& line : lines)
            for (char32_t c : line)
                if (c != kTab && !(skipAscii && c < 0x80) && !page.Holds(c)) return false;
        return true;
    };
    for (const std::unique_ptr<GlyphAtlas>& page : kept.pages)
        if (holdsAll(*page)) {
            page->lastUse = ++uses_;
            return *page;
        }

    const TextFaces faces{*this, style, *FontOf(style)};
    const auto missingFrom = [&](const GlyphAtlas& page) {
        std::vector<GlyphToBake> missing;
        std::unordered_set<char32_t> seen;
        for (const std::u32string& line : lines)
            for (char32_t c : line)
                if (c != kTab && !(&page == &first && c < 0x80) && !page.Holds(c) && seen.insert(c).second)
                    missing.push_back({c, &faces.Of(c)});
        return missing;
    };
    // Onto the newest page while it has room.
    GlyphAtlas& newest = *kept.pages.back();
    if (AddGlyphs(newest, missingFrom(newest), atlasSideLimit_)) {
        newest.lastUse = ++uses_;
        return newest;
    }
    // Else a new page with all of the text's glyphs, as wide as the first (within the limit) and
    // as tall as they need, even past the limit: one text is always drawn from one texture.
    if (kept.pages.size() >= kMostPages) {
        auto oldest = kept.pages.begin() + 1;
        for (auto it = oldest; it != kept.pages.end(); ++it)
            if ((*it)->lastUse < (*oldest)->lastUse) oldest = it;
        kept.pages.erase(oldest);
    }
    auto page = std::make_unique<GlyphAtlas>();
    page->pixelSize = first.pixelSize;
    page->padding = first.padding;
    page->penX = page->penY = page->padding;
    const std::vector<GlyphToBake> glyphs = missingFrom(*page);
    int width = std::min(first.texture ? first.texture->width : atlasSideLimit_, atlasSideLimit_);
    for (const GlyphToBake& glyph : glyphs)
        width = std::max(width, glyph.font->BoxOf(glyph.codepoint, page->pixelSize).width() + 2 * page->padding);
    page->texture = OverlayTexture::MakeAlpha(width, page->padding);
    AddGlyphs(*page, glyphs, std::numeric_limits<int>::max());
    page->lastUse = ++uses_;
    kept.pages.push_back(std::move(page));
    return *kept.pages.back();
}

TextLayout FontLibrary::Layout(std::string_view utf8, FontStyle style, float size, float pixelsPerPoint,
                               glm::vec2 boxMin, glm::vec2 boxMax, TextAnchor anchor, float outlineWidth, bool wrap) {
    TextLayout layout;
    const Font* font = FontOf(style);
    if (!font || !(size > 0.0f) || utf8.empty()) return layout;
    if (!(pixelsPerPoint > 0.0f) || !std::isfinite(pixelsPerPoint)) pixelsPerPoint = 1.0f;
    const float sizePixels = size * pixelsPerPoint;
    if (!std::isfinite(sizePixels)) return layout;
    KeptAtlas* kept = KeptAtlasOf(style, static_cast<int>(std::lround(sizePixels)));
    if (!kept) return layout;
    const TextFaces faces{*this, style, *font};
    const float scale = font->ScaleForSize(size);
    const float wrapWidth = wrap ? std::max(boxMax.x - boxMin.x, 0.0f) : 0.0f;
    const std::vector<std::u32string> lines = Wrap(faces, Lines(faces, utf8), wrapWidth / scale);
    const GlyphAtlas* atlas = &PageFor(*kept, style, lines);
    if (!atlas->texture || atlas->texture->empty()) return layout;
    layout.atlas = atlas->texture;
    // Points per atlas pixel: 1/pixelsPerPoint, more when the atlas is smaller than the text.
    const float k = size / static_cast<float>(atlas->pixelSize);
    layout.pointsPerTexel = k;
    const float outlineTexels =
        std::isfinite(outlineWidth) ? std::clamp(outlineWidth / k, 0.0f, kWidestOutlinePixels) : 0.0f;
    const float grow = outlineTexels * k;
    layout.outlineWidth = grow;

    const float lineHeight = LineHeight(style, size);
    std::vector<float> widths;
    widths.reserve(lines.size());
    const glm::vec2 measured = Extent(faces, lines, scale, lineHeight, &widths);
    layout.size = measured;

    const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    float top = boxMin.y;
    if (row == 1) top = (boxMin.y + boxMax.y - measured.y) * 0.5f;
    if (row == 2) top = boxMax.y - measured.y;
    const float atlasWidth = static_cast<float>(atlas->texture->width);
    const float atlasHeight = static_cast<float>(atlas->texture->height);
    // One quad per letter at most: the list is sized once, not grown letter by letter each frame.
    std::size_t letters = 0;
    for (const std::u32string& line : lines) letters += line.size();
    layout.glyphs.reserve(letters);

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::u32string& line = lines[l];
        const float width = widths[l] * scale;
        float pen = boxMin.x;
        if (column == 1) pen = (boxMin.x + boxMax.x - width) * 0.5f;
        if (column == 2) pen = boxMax.x - width;
        // Whole pixels for the baseline and each glyph's corner keep small letters sharp.
        const float baseline = Snap(top + static_cast<float>(font->ascent()) * scale + static_cast<float>(l) * lineHeight,
                                    pixelsPerPoint);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const float advance = Advance(faces, line, i) * scale;
            const AtlasGlyph* glyph = line[i] == kTab ? nullptr : atlas->Find(line[i]);
            if (glyph && glyph->width > 0 && glyph->height > 0) {
                OverlayGlyph quad;
                quad.min = glm::vec2(Snap(pen + glyph->offsetX * k, pixelsPerPoint),
                                     baseline + glyph->offsetY * k) - glm::vec2(grow);
                quad.max = quad.min + glm::vec2(static_cast<float>(glyph->width), static_cast<float>(glyph->height)) * k +
                           glm::vec2(2.0f * grow);
                quad.uvMin = glm::vec2((static_cast<float>(glyph->x) - outlineTexels) / atlasWidth,
                                       (static_cast<float>(glyph->y) - outlineTexels) / atlasHeight);
                quad.uvMax = glm::vec2((static_cast<float>(glyph->x + glyph->width) + outlineTexels) / atlasWidth,
                                       (static_cast<float>(glyph->y + glyph->height) + outlineTexels) / atlasHeight);
                quad.inkMin = glm::vec2(static_cast<float>(glyph->x) / atlasWidth, static_cast<float>(glyph->y) / atlasHeight);
                quad.inkMax = glm::vec2(static_cast<float>(glyph->x + glyph->width) / atlasWidth,
                                        static_cast<float>(glyph->y + glyph->height) / atlasHeight);
                layout.glyphs.push_back(quad);
            }
            pen += advance;
        }
    }
    return layout;
}

}  // namespace engine
