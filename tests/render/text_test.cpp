// Text for the 2D layer: UTF-8 decoding, measuring, laying out glyph quads from the DejaVu
// atlases, and a run without the font files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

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
    // A broken byte, a control character and a letter not baked all draw the replacement.
    for (const char* shown_as_box : {"\xFF", "\x01", "\xE4\xBD\xA0" /* a CJK letter */})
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
