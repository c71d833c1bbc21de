// Text for the 2D layer: UTF-8 decoding, measuring, laying out glyph quads from the DejaVu
// atlases, letters of other scripts baked on demand, fallback fonts, atlases that fill up, and a
// run without the font files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/Utf8.h"
#include "support/TestDataDir.h"

using engine::FontLibrary;
using engine::FontStyle;
using engine::TextAnchor;

namespace {

constexpr char32_t kBad = engine::kReplacementCharacter;

TEST(Utf8, DecodesAndReplacesBrokenSequencesOneForOne) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "Run!", U"Run!"},
        {"umlauts and sharp s", "Grüße, Äpfel, Öl", U"Grüße, Äpfel, Öl"},
        {"three and four bytes", "€ \xF0\x9F\x8F\x83", U"€ \U0001F3C3"},
        {"stray continuation byte", "a\x80" "b", {U'a', kBad, U'b'}},
        {"invalid lead byte", "a\xFF" "b", {U'a', kBad, U'b'}},
        {"cut short by a new character", "\xC3" "A", {kBad, U'A'}},
        {"cut short at the end", "ok\xE2\x82", {U'o', U'k', kBad}},
        {"overlong slash", "\xC0\xAF", {kBad}},
        {"overlong three bytes", "\xE0\x80\xAF", {kBad}},
        {"surrogate half", "\xED\xA0\x80", {kBad}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {kBad}},
        {"empty", "", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::DecodeUtf8(c.bytes), c.expected) << c.name;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        if (!fonts_.available(FontStyle::Regular) || !fonts_.available(FontStyle::Bold))
            GTEST_SKIP() << "no DejaVu fonts installed here";
    }
    // The atlas picture of one code point's glyph, to tell glyphs apart in a layout.
    glm::vec2 UvOf(const std::string& character, float size = 20.0f) {
        const engine::TextLayout layout =
            fonts_.Layout(character, FontStyle::Regular, size, 1.0f, {0, 0}, {100, 40}, TextAnchor::UpperLeft);
        EXPECT_EQ(layout.glyphs.size(), 1u) << character;
        return layout.glyphs.empty() ? glm::vec2(-1.0f) : layout.glyphs.front().uvMin;
    }

    FontLibrary fonts_;
};

TEST_F(FontTest, MeasuresWidthAndLinesConsistently) {
    const float size = 24.0f;
    const glm::vec2 one = fonts_.Measure("Rampion", FontStyle::Regular, size);
    EXPECT_GT(one.x, 3.0f * size);  // seven letters, each well over half an em... mostly
    EXPECT_LT(one.x, 7.0f * size);
    EXPECT_GT(one.y, size);  // ascent to descent is more than the em in DejaVu
    // Twice the size, twice the extent.
    const glm::vec2 two = fonts_.Measure("Rampion", FontStyle::Regular, 2.0f * size);
    EXPECT_NEAR(two.x, 2.0f * one.x, 0.01f * two.x);
    EXPECT_NEAR(two.y, 2.0f * one.y, 0.01f * two.y);
    // Bold is wider; a second line adds one line height; the widest line counts.
    EXPECT_GT(fonts_.Measure("Rampion", FontStyle::Bold, size).x, one.x);
    const glm::vec2 lines = fonts_.Measure("Ramp\nRampion", FontStyle::Regular, size);
    EXPECT_FLOAT_EQ(lines.x, one.x);
    EXPECT_NEAR(lines.y, one.y + fonts_.LineHeight(FontStyle::Regular, size), 0.01f);
    // Umlauts measure like letters (not as the wider replacement box), empty text as nothing.
    EXPECT_NEAR(fonts_.Measure("ä", FontStyle::Regular, size).x, fonts_.Measure("a", FontStyle::Regular, size).x, 0.01f);
    EXPECT_EQ(fonts_.Measure("", FontStyle::Regular, size), glm::vec2(0.0f));
}

TEST_F(FontTest, GermanLettersHaveGlyphsOfTheirOwnAndBrokenBytesShowTheReplacement) {
    const glm::vec2 replacement = UvOf("\xEF\xBF\xBD");
    for (const char* letter : {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß", "a", "€", "„"}) {
        EXPECT_NE(UvOf(letter), replacement) << letter;
        EXPECT_NE(UvOf(letter), UvOf("?")) << letter;
    }
    EXPECT_NE(UvOf("ä"), UvOf("a"));
    // A broken byte, a control character and a letter no font has all draw the replacement (a
    // private-use code point: a CJK letter would draw wherever a CJK font is installed).
    for (const char* shown_as_box : {"\xFF", "\x01", "\xF4\x8F\xBF\xBD" /* U+10FFFD */})
        EXPECT_EQ(UvOf(shown_as_box), replacement);
    // The text goes on after the broken byte.
    const engine::TextLayout broken =
        fonts_.Layout("a\xFF" "b", FontStyle::Regular, 20.0f, 1.0f, {0, 0}, {100, 40}, TextAnchor::UpperLeft);
    ASSERT_EQ(broken.glyphs.size(), 3u);
    EXPECT_EQ(broken.glyphs[2].uvMin, UvOf("b"));
}

TEST_F(FontTest, LaysTextOutInItsBoxByTheAnchor) {
    const float size = 20.0f;
    const glm::vec2 box0{100.0f, 50.0f}, box1{400.0f, 150.0f};
    const glm::vec2 extent = fonts_.Measure("Lauf", FontStyle::Regular, size);
    struct Case {
        TextAnchor anchor;
        float left, top;  // where the text's extent starts
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, box0.x, box0.y},
        {TextAnchor::MiddleCenter, (box0.x + box1.x - extent.x) / 2, (box0.y + box1.y - extent.y) / 2},
        {TextAnchor::LowerRight, box1.x - extent.x, box1.y - extent.y},
    };
    for (const Case& c : cases) {
        const engine::TextLayout layout = fonts_.Layout("Lauf", FontStyle::Regular, size, 1.0f, box0, box1, c.anchor);
        ASSERT_EQ(layout.glyphs.size(), 4u);
        glm::vec2 min(1e9f), max(-1e9f);
        for (const engine::OverlayGlyph& glyph : layout.glyphs) {
            min = glm::min(min, glyph.min);
            max = glm::max(max, glyph.max);
        }
        // Glyph pictures sit inside the measured extent, give or take a pixel of rounding and
        // the letters' side bearings.
        const int anchor = static_cast<int>(c.anchor);
        EXPECT_GE(min.x, c.left - 1.5f) << anchor;
        EXPECT_LE(max.x, c.left + extent.x + 1.5f) << anchor;
        EXPECT_GE(min.y, c.top - 1.5f) << anchor;
        EXPECT_LE(max.y, c.top + extent.y + 1.5f) << anchor;
        EXPECT_GT(max.x - min.x, 0.8f * extent.x) << anchor;
    }
}

TEST_F(FontTest, OneAtlasPerStyleAndPixelSizeAndSharpOnHighDpi) {
    const auto layout = [&](float size, float pixelsPerPoint, FontStyle style = FontStyle::Regular) {
        return fonts_.Layout("Zone", style, size, pixelsPerPoint, {0, 0}, {200, 60}, TextAnchor::UpperLeft);
    };
    const engine::TextLayout first = layout(16.0f, 1.0f);
    EXPECT_EQ(fonts_.atlasCount(), 1u);
    EXPECT_EQ(layout(16.0f, 1.0f).atlas, first.atlas);  // baked once
    // 16 points on a screen of two pixels per point are 32 pixels: the same atlas as 32 points.
    const engine::TextLayout sharp = layout(16.0f, 2.0f);
    EXPECT_EQ(sharp.atlas, layout(32.0f, 1.0f).atlas);
    EXPECT_FLOAT_EQ(sharp.pointsPerTexel, 0.5f);
    // The same text takes the same points either way.
    EXPECT_NEAR(sharp.glyphs.back().max.x, first.glyphs.back().max.x, 1.0f);
    layout(16.0f, 1.0f, FontStyle::Bold);
    EXPECT_EQ(fonts_.atlasCount(), 3u);
    // Giant text comes from the largest atlas, scaled, instead of a new huge one.
    const engine::TextLayout giant = layout(400.0f, 1.0f);
    EXPECT_GT(giant.pointsPerTexel, 2.0f);
    EXPECT_LE(giant.atlas->height, 4096);
}

TEST_F(FontTest, AnOutlineGrowsEveryGlyphQuadByItsWidth) {
    const auto plain = fonts_.Layout("W", FontStyle::Bold, 30.0f, 1.0f, {0, 0}, {100, 50}, TextAnchor::UpperLeft);
    const auto outlined =
        fonts_.Layout("W", FontStyle::Bold, 30.0f, 1.0f, {0, 0}, {100, 50}, TextAnchor::UpperLeft, 2.0f);
    ASSERT_EQ(plain.glyphs.size(), 1u);
    ASSERT_EQ(outlined.glyphs.size(), 1u);
    EXPECT_FLOAT_EQ(outlined.outlineWidth, 2.0f);
    EXPECT_EQ(outlined.glyphs[0].min, plain.glyphs[0].min - glm::vec2(2.0f));
    EXPECT_EQ(outlined.glyphs[0].max, plain.glyphs[0].max + glm::vec2(2.0f));
    // Wider than the atlas's padding leaves room for: held to the widest that fits.
    const auto wide =
        fonts_.Layout("W", FontStyle::Bold, 30.0f, 1.0f, {0, 0}, {100, 50}, TextAnchor::UpperLeft, 50.0f);
    EXPECT_FLOAT_EQ(wide.outlineWidth, FontLibrary::kWidestOutlinePixels);
    // Nonsense widths and sizes draw no outline, or nothing, never garbage.
    for (float bad : {std::nanf(""), -4.0f})
        EXPECT_EQ(fonts_.Layout("W", FontStyle::Bold, 30.0f, 1.0f, {0, 0}, {100, 50}, TextAnchor::UpperLeft, bad)
                      .outlineWidth,
                  0.0f);
    for (float bad : {std::nanf(""), -30.0f, 0.0f, std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(fonts_.Layout("W", FontStyle::Bold, bad, 1.0f, {0, 0}, {100, 50}, TextAnchor::UpperLeft)
                        .glyphs.empty());
}

TEST_F(FontTest, WrappedTextBreaksBetweenWordsWithinTheWidth) {
    const float size = 20.0f, width = 150.0f;
    const std::string text = "Grüße aus der Zone, wo alles leuchtet";
    const float line = fonts_.LineHeight(FontStyle::Regular, size);
    const glm::vec2 single = fonts_.Measure(text, FontStyle::Regular, size);
    ASSERT_GT(single.x, 2.0f * width);
    const glm::vec2 wrapped = fonts_.Measure(text, FontStyle::Regular, size, width);
    EXPECT_LE(wrapped.x, width);
    const int lines = static_cast<int>(std::lround((wrapped.y - single.y) / line)) + 1;
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(wrapped.y, single.y + static_cast<float>(lines - 1) * line, 0.01f);
    // The layout breaks the same way: every glyph inside the width.
    const engine::TextLayout layout = fonts_.Layout(text, FontStyle::Regular, size, 1.0f, {10, 0}, {10 + width, 400},
                                                    TextAnchor::UpperLeft, 0.0f, true);
    std::size_t letters = 0;
    for (const engine::OverlayGlyph& glyph : layout.glyphs) {
        EXPECT_LE(glyph.max.x, 10 + width + 1.0f);
        ++letters;
    }
    EXPECT_EQ(letters, 31u) << "every letter is drawn, the spaces at the breaks dropped";
    EXPECT_EQ(layout.size, wrapped);
    // A word wider than the box keeps a line of its own and overflows it.
    const glm::vec2 word = fonts_.Measure("Donaudampfschifffahrt ab", FontStyle::Regular, size, 60.0f);
    EXPECT_GT(word.x, 60.0f);
    EXPECT_NEAR(word.y, single.y + line, 0.01f);
}

TEST_F(FontTest, AtlasesOfSizesNotUsedForLongestGoFirst) {
    for (int pixels = 10; pixels < 10 + static_cast<int>(FontLibrary::kMostAtlases); ++pixels)
        fonts_.Atlas(FontStyle::Regular, pixels);
    const auto kept = fonts_.Atlas(FontStyle::Regular, 10)->texture;  // 10 used again: 11 is now the oldest
    EXPECT_EQ(fonts_.atlasCount(), FontLibrary::kMostAtlases);
    fonts_.Atlas(FontStyle::Regular, 40);
    EXPECT_EQ(fonts_.atlasCount(), FontLibrary::kMostAtlases);
    EXPECT_EQ(fonts_.Atlas(FontStyle::Regular, 10)->texture, kept) << "the one just used stays";
}

// The coverage inside a glyph quad's picture in the layout's atlas: more than nothing when a
// letter was rasterised there.
long CoverageOf(const engine::TextLayout& layout, const engine::OverlayGlyph& glyph) {
    const engine::OverlayTexture& atlas = *layout.atlas;
    const int x0 = static_cast<int>(std::lround(glyph.uvMin.x * atlas.width));
    const int y0 = static_cast<int>(std::lround(glyph.uvMin.y * atlas.height));
    const int x1 = static_cast<int>(std::lround(glyph.uvMax.x * atlas.width));
    const int y1 = static_cast<int>(std::lround(glyph.uvMax.y * atlas.height));
    long sum = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, atlas.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, atlas.width); ++x)
            sum += atlas.pixels[static_cast<std::size_t>(y) * atlas.width + x];
    return sum;
}

std::size_t Letters(const std::string& text) {
    std::size_t letters = 0;
    for (char32_t c : engine::DecodeUtf8(text)) letters += c != U' ';
    return letters;
}

TEST_F(FontTest, CyrillicAndGreekDrawTheirOwnLettersAtTheMeasuredWidth) {
    const float size = 20.0f;
    for (const std::string text : {"Жанна", "Ελένη", "Zwacky, Жанна и Ελένη", "ЁЛКИ-ПАЛКИ ΩΨ"}) {
        for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
            // The replacement box last, from the same atlas, to tell the letters from it.
            const engine::TextLayout layout = fonts_.Layout(text + "\xEF\xBF\xBD", style, size, 1.0f, {0, 0},
                                                            {400, 40}, TextAnchor::UpperLeft);
            ASSERT_EQ(layout.glyphs.size(), Letters(text) + 1) << text;
            const engine::OverlayGlyph box = layout.glyphs.back();
            std::set<std::pair<float, float>> pictures;
            for (std::size_t i = 0; i + 1 < layout.glyphs.size(); ++i) {
                EXPECT_NE(layout.glyphs[i].uvMin, box.uvMin) << text << " letter " << i;
                EXPECT_GT(CoverageOf(layout, layout.glyphs[i]), 0) << text << " letter " << i;
                pictures.insert({layout.glyphs[i].uvMin.x, layout.glyphs[i].uvMin.y});
            }
            std::u32string distinct = engine::DecodeUtf8(text);
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            EXPECT_EQ(pictures.size(), distinct.size() - (distinct.front() == U' ')) << text;

            // Laid out as measured: the last letter ends where the measured width does, give or
            // take its side bearing, and the letters are not as wide as boxes.
            const engine::TextLayout alone =
                fonts_.Layout(text, style, size, 1.0f, {0, 0}, {400, 40}, TextAnchor::UpperLeft);
            const glm::vec2 measured = fonts_.Measure(text, style, size);
            EXPECT_EQ(alone.size, measured) << text;
            EXPECT_NEAR(alone.glyphs.back().max.x, measured.x, 2.5f) << text;
            std::string boxes;
            for (std::size_t i = 0; i < engine::DecodeUtf8(text).size(); ++i) boxes += "\xEF\xBF\xBD";
            EXPECT_NE(measured.x, fonts_.Measure(boxes, style, size).x) << text;
            // Shown again, nothing is baked again: the same texture.
            EXPECT_EQ(fonts_.Layout(text, style, size, 1.0f, {0, 0}, {400, 40}, TextAnchor::UpperLeft).atlas,
                      alone.atlas)
                << text;
        }
    }
    EXPECT_EQ(fonts_.atlasCount(), 2u) << "one atlas per style still";
}

TEST_F(FontTest, WhatDejaVuLacksComesFromAFallbackFace) {
    const std::filesystem::path folder = fonts_.FontOf(FontStyle::Regular)->path().parent_path();
    const auto drawnBy = [](FontLibrary& fonts, FontStyle style, char32_t c) {
        const engine::Font* font = fonts.FontFor(style, c);
        return font ? font->name() : std::string("none");
    };
    constexpr char32_t kSansSerifA = U'\U0001D5A0';  // DejaVu Sans has it, DejaVu Sans Bold not
    constexpr char32_t kBoldSerifA = U'\U0001D400';  // only DejaVu Serif Bold of the core faces
    {
        // Found by name in the search directory: bold text falls back to the regular face.
        FontLibrary fonts;
        fonts.SetSearchDirectories({folder});
        ASSERT_TRUE(fonts.available(FontStyle::Bold));
        EXPECT_EQ(drawnBy(fonts, FontStyle::Regular, kSansSerifA), "DejaVuSans.ttf");
        EXPECT_EQ(drawnBy(fonts, FontStyle::Bold, kSansSerifA), "DejaVuSans.ttf");
        EXPECT_EQ(drawnBy(fonts, FontStyle::Bold, U'Ж'), "DejaVuSans-Bold.ttf");
    }
    if (!std::filesystem::exists(folder / "DejaVuSerif-Bold.ttf")) GTEST_SKIP() << "no DejaVu Serif Bold here";
    FontLibrary fonts;
    fonts.SetFallbackFonts({});
    EXPECT_EQ(drawnBy(fonts, FontStyle::Regular, kBoldSerifA), "none");
    const float boxWidth = fonts.Measure("\xF0\x9D\x90\x80", FontStyle::Regular, 20.0f).x;  // U+1D400
    fonts.SetFallbackFonts({folder / "DejaVuSerif-Bold.ttf"});
    EXPECT_EQ(drawnBy(fonts, FontStyle::Regular, kBoldSerifA), "DejaVuSerif-Bold.ttf");
    // Its letter beside DejaVu's: drawn, and measured by the fallback's own advance.
    const std::string text = "A\xF0\x9D\x90\x80" "A";
    const engine::TextLayout layout =
        fonts.Layout(text, FontStyle::Regular, 20.0f, 1.0f, {0, 0}, {200, 40}, TextAnchor::UpperLeft);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_GT(CoverageOf(layout, layout.glyphs[1]), 0);
    EXPECT_NE(layout.glyphs[1].uvMin, layout.glyphs[0].uvMin);
    const float a = fonts.Measure("AA", FontStyle::Regular, 20.0f).x;
    const float serif = fonts.Measure(text, FontStyle::Regular, 20.0f).x - a;
    EXPECT_GT(serif, 8.0f);
    EXPECT_NE(serif, boxWidth);
}

TEST_F(FontTest, ACodePointNoFontHasShowsTheBoxAndIsReportedOnce) {
    engine::LogCapture log;
    const std::string unheardOf = "\xF4\x8F\xBF\xBD";  // U+10FFFD, private use of the last plane
    for (int frame = 0; frame < 3; ++frame)
        for (FontStyle style : {FontStyle::Regular, FontStyle::Bold}) {
            const engine::TextLayout layout = fonts_.Layout("a" + unheardOf + "\xEF\xBF\xBD", style, 20.0f, 1.0f,
                                                            {0, 0}, {200, 40}, TextAnchor::UpperLeft);
            ASSERT_EQ(layout.glyphs.size(), 3u);
            EXPECT_EQ(layout.glyphs[1].uvMin, layout.glyphs[2].uvMin) << "the box";
            EXPECT_EQ(fonts_.Measure(unheardOf, style, 20.0f), fonts_.Measure("\xEF\xBF\xBD", style, 20.0f));
            EXPECT_EQ(fonts_.FontFor(style, U'\U0010FFFD'), nullptr);
        }
    EXPECT_EQ(log.CountContaining("U+10FFFD"), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No font here has a glyph for U+10FFFD"));
    // Broken bytes and control characters are boxes too, but nothing a font could have had.
    fonts_.Measure("\xFF\x01", FontStyle::Regular, 20.0f);
    EXPECT_EQ(log.CountContaining("No font here has a glyph"), 1u);
}

TEST_F(FontTest, AnAtlasThatFillsUpStillDrawsEveryText) {
    // Pages of 64 x 64 pixels hold only a handful of letters of 16 pixels.
    fonts_.SetAtlasSideLimit(64);
    const float size = 16.0f;
    const std::vector<std::string> words = {
        "Жанна",  "Ελένη",  "Борис", "Σοφία",  "Дмитрий", "Γιώργος", "Щука",  "Ψυχή", "Юля", "Ξένια",
        "Фёдор", "Ζωή",    "Эльза", "Θεόδωρος", "Цветана", "Ωκεανός", "Жанна", "Ελένη",
        // Single letters, which fit beside the last ones without the page growing.
        "ы", "λ", "щ", "ξ", "ъ",
        // More letters than one page holds: a page of its own, taller than the limit.
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
    };
    struct Kept {
        std::string word;
        engine::TextLayout layout;
        std::vector<uint8_t> pixels;
    };
    std::vector<Kept> kept;
    for (int round = 0; round < 2; ++round)
        for (const std::string& word : words) {
            engine::TextLayout layout =
                fonts_.Layout(word, FontStyle::Regular, size, 1.0f, {0, 0}, {900, 40}, TextAnchor::UpperLeft);
            ASSERT_EQ(layout.glyphs.size(), Letters(word)) << word;
            for (const engine::OverlayGlyph& glyph : layout.glyphs) EXPECT_GT(CoverageOf(layout, glyph), 0) << word;
            EXPECT_EQ(layout.size, fonts_.Measure(word, FontStyle::Regular, size)) << word;
            const std::vector<uint8_t> pixels = layout.atlas->pixels;
            kept.push_back({word, std::move(layout), pixels});
        }
    EXPECT_GT(fonts_.pageCount(FontStyle::Regular, 16), 2u);
    EXPECT_LE(fonts_.pageCount(FontStyle::Regular, 16), FontLibrary::kMostPages);
    // What frames already hold is never drawn over: every texture as it was when laid out, and
    // the same word laid out again sits in the same places.
    for (const Kept& k : kept) {
        EXPECT_EQ(k.layout.atlas->pixels, k.pixels) << k.word;
        const engine::TextLayout again =
            fonts_.Layout(k.word, FontStyle::Regular, size, 1.0f, {0, 0}, {900, 40}, TextAnchor::UpperLeft);
        ASSERT_EQ(again.glyphs.size(), k.layout.glyphs.size()) << k.word;
        for (std::size_t i = 0; i < again.glyphs.size(); ++i) {
            EXPECT_EQ(again.glyphs[i].min, k.layout.glyphs[i].min) << k.word;
            EXPECT_GT(CoverageOf(again, again.glyphs[i]), 0) << k.word;
        }
    }
    // Latin text keeps drawing from the first page, baked with its letters.
    EXPECT_EQ(fonts_.Layout("Zone 7", FontStyle::Regular, size, 1.0f, {0, 0}, {900, 40}, TextAnchor::UpperLeft).atlas,
              fonts_.Atlas(FontStyle::Regular, 16)->texture);
}

TEST(FontMissing, LogsWhereItLookedAndDrawsNothing) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    FontLibrary fonts;
    fonts.SetSearchDirectories({std::filesystem::path("no-such-font-folder")});
    EXPECT_FALSE(fonts.available(FontStyle::Regular));
    EXPECT_EQ(fonts.Measure("Grüße", FontStyle::Regular, 20.0f), glm::vec2(0.0f));
    const engine::TextLayout layout =
        fonts.Layout("Grüße", FontStyle::Regular, 20.0f, 1.0f, {0, 0}, {100, 40}, TextAnchor::UpperLeft);
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(layout.atlas, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DejaVuSans.ttf was not found"));
    EXPECT_TRUE(log.Contains("no-such-font-folder"));
    // Said once, not once a frame.
    fonts.Measure("again", FontStyle::Regular, 20.0f);
    EXPECT_EQ(log.CountContaining("DejaVuSans.ttf was not found"), 1u);
}

TEST(FontMissing, AFileThatIsNoFontIsAnErrorNotACrash) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    const std::filesystem::path folder = testing_support::TestDataDir("render");
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "DejaVuSans.ttf") << "not a font at all"; }
    FontLibrary fonts;
    fonts.SetSearchDirectories({folder});
    EXPECT_FALSE(fonts.available(FontStyle::Regular));
    EXPECT_EQ(fonts.Measure("x", FontStyle::Regular, 20.0f), glm::vec2(0.0f));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no TrueType font"));
}

}  // namespace
