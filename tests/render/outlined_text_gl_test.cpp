// Outlined text on a real GL context (Mesa's software renderer under SDL_VIDEODRIVER=offscreen):
// around each glyph, the part of its quad beyond the reach of its outline shows exactly the
// background. A glyph's quad spans more of the atlas than its own picture, so an outline that
// looked past the picture picked up the neighbouring glyphs' edges and drew a faint box around
// every letter. Skipped where no GL 3.3 context can be made or DejaVu is missing.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/GlOverlayPass.h"
#include "engine/render/overlay/OverlayItems.h"
#include "support/OffscreenGlFixture.h"

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
const glm::u8vec4 kTextBackground{51, 102, 153, 255};

class OutlinedTextGlTest : public testing_support::OffscreenGlTest {
protected:
    OutlinedTextGlTest() : OffscreenGlTest({"outlined text test", kPictureWidth, kPictureHeight, 3u}) {}

    void TearDown() override {
        if (pass_) pass_->Release(true);
        pass_.reset();
        OffscreenGlTest::TearDown();
    }

    // The item drawn alone over the background into a surface of kPictureWidth x kPictureHeight pixels, read
    // back row by row from the top.
    std::vector<glm::u8vec4> Draw(const engine::OverlayItem& item, float pixelsPerPoint) {
        if (!pass_) {
            pass_ = std::make_unique<engine::GlOverlayPass>();
            EXPECT_TRUE(pass_->Start());
        }
        engine::DrawingSurface surface;
        surface.widthPixels = kPictureWidth;
        surface.heightPixels = kPictureHeight;
        surface.widthPoints = static_cast<int>(std::lround(kPictureWidth / pixelsPerPoint));
        surface.heightPoints = static_cast<int>(std::lround(kPictureHeight / pixelsPerPoint));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kPictureWidth, kPictureHeight);
        glClearColor(kTextBackground.r / 255.0f, kTextBackground.g / 255.0f, kTextBackground.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        pass_->Draw({item}, surface);
        std::vector<glm::u8vec4> rows(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kPictureWidth, kPictureHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        std::vector<glm::u8vec4> picture(rows.size());
        for (int y = 0; y < kPictureHeight; ++y)
            std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(kPictureHeight - 1 - y) * kPictureWidth, kPictureWidth,
                        picture.begin() + static_cast<std::ptrdiff_t>(y) * kPictureWidth);
        return picture;
    }

    engine::FontLibrary fonts_;
    std::unique_ptr<engine::GlOverlayPass> pass_;
};

// Whether any inked atlas texel of the glyph lies within `reach` texels of the point (atlas
// texels, continuous).
bool InkWithin(const engine::OverlayTexture& atlas, const engine::OverlayGlyph& glyph, glm::vec2 at, float reach) {
    const glm::vec2 size(static_cast<float>(atlas.width), static_cast<float>(atlas.height));
    const glm::ivec2 inkMin = glm::ivec2(glm::round(glyph.inkMin * size));
    const glm::ivec2 inkMax = glm::ivec2(glm::round(glyph.inkMax * size));
    const glm::ivec2 from = glm::max(inkMin, glm::ivec2(glm::floor(at - reach)));
    const glm::ivec2 to = glm::min(inkMax, glm::ivec2(glm::ceil(at + reach)));
    for (int y = from.y; y < to.y; ++y)
        for (int x = from.x; x < to.x; ++x) {
            if (atlas.pixels[static_cast<std::size_t>(y) * atlas.width + x] == 0) continue;
            if (glm::length(glm::vec2(x + 0.5f, y + 0.5f) - at) <= reach) return true;
        }
    return false;
}

TEST_F(OutlinedTextGlTest, TheQuadBeyondTheOutlinesReachIsExactlyTheBackground) {
    if (!fonts_.available(engine::FontStyle::Bold)) GTEST_SKIP() << "no DejaVu fonts";
    struct Case {
        const char* text;
        float size;  // points
        float outline;
        float pixelsPerPoint;
    };
    // The countdown's digit, the score, names in the ribbon and the hints' small print; the big
    // sizes at a pixel ratio of 2 are drawn scaled up from a smaller atlas.
    const Case cases[] = {
        {"4", 200.0f, 3.0f, 1.0f}, {"4", 200.0f, 4.0f, 2.0f},   {"4", 120.0f, 2.0f, 2.0f},
        {"573", 56.0f, 2.0f, 1.0f}, {"848", 56.0f, 2.0f, 2.0f}, {"848", 40.0f, 4.0f, 1.0f},
        {"Big Wg", 18.0f, 1.0f, 1.0f}, {"Big Wg", 18.0f, 4.0f, 2.0f}, {"Zwacky", 10.0f, 4.0f, 1.0f},
        {"Zwacky", 10.0f, 2.5f, 2.0f}, {"Wg", 24.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.text) + " at " + std::to_string(c.size) + " pt, outline " +
                                 std::to_string(c.outline) + ", ratio " + std::to_string(c.pixelsPerPoint);
        engine::TextStyle style;
        style.font = engine::FontStyle::Bold;
        style.size = c.size;
        style.color = {1, 1, 1, 1};
        style.outlineColor = {0, 0, 0, 1};
        style.outlineWidth = c.outline;
        style.alignment = engine::TextAnchor::UpperLeft;
        const glm::vec2 origin(10.0f / c.pixelsPerPoint + 3.0f);
        const auto item = engine::MakeTextItem(fonts_, c.text, style, {origin, origin + glm::vec2(300.0f, 230.0f)},
                                               c.pixelsPerPoint);
        ASSERT_TRUE(item.has_value()) << name;
        const engine::OverlayTexture& atlas = *item->texture;
        const float outlineTexels = item->outlineWidth / item->pointsPerTexel;
        // The outline's ring, the filtering around it and the rounding of a pixel to texels.
        const float reach = outlineTexels + 1.5f + 0.5f / (item->pointsPerTexel * c.pixelsPerPoint);
        const std::vector<glm::u8vec4> picture = Draw(*item, c.pixelsPerPoint);

        int checked = 0, inked = 0;
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) {
                const glm::vec2 centre = glm::vec2(x + 0.5f, y + 0.5f) / c.pixelsPerPoint;  // points
                bool inQuad = false, near = false;
                for (const engine::OverlayGlyph& glyph : item->glyphs) {
                    if (glm::any(glm::lessThan(centre, glyph.min)) || glm::any(glm::greaterThanEqual(centre, glyph.max)))
                        continue;
                    inQuad = true;
                    const glm::vec2 uv = glyph.uvMin + (centre - glyph.min) / (glyph.max - glyph.min) *
                                                           (glyph.uvMax - glyph.uvMin);
                    near = near || InkWithin(atlas, glyph, uv * glm::vec2(atlas.width, atlas.height), reach);
                }
                const glm::u8vec4 pixel = picture[static_cast<std::size_t>(y) * kPictureWidth + x];
                inked += pixel != kTextBackground;
                if (!inQuad || near) continue;
                ++checked;
                ASSERT_EQ(pixel, kTextBackground) << name << ": a box edge at pixel " << x << ", " << y;
            }
        EXPECT_GT(checked, 0) << name;
        EXPECT_GT(inked, 20) << name << ": the text shows";
    }
}

}  // namespace
