// The 2D layer on a real GL context (Mesa's software renderer under SDL_VIDEODRIVER=offscreen):
// drawn over the 3D picture, filled images cover exactly the pixels the fill rule gives, text
// shows, and F3 from the keyboard brings up the frame-time display. Skipped where no GL 3.3
// context can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/input/InputService.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/OffscreenGlFixture.h"
#include "support/TestDataDir.h"

using engine::GameObject;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;

// SetUp makes the scene, the glowing wall and an empty canvas. Each test then hangs its elements
// under canvas_, calls Shoot and judges single pixels of the picture it gets back. Pure red
// therefore means that the 2D layer drew nothing there.
class OverlayGlTest : public testing_support::OffscreenGlTest {
protected:
    OverlayGlTest() : OffscreenGlTest({"overlay test", kWidth, kHeight, 11u}) {}

    void SetUp() override {
        OffscreenGlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here. Without this return the next lines would go on to use engine_ after a
        // setup that had stopped early.
        if (IsSkipped() || HasFatalFailure()) return;
        engine_->CreateScene("Overlay");
        BuildWall();
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<engine::UiCanvas>();
    }

    // A camera looking at a glowing red wall that fills the whole picture.
    void BuildWall() {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        // Green is neither Red() nor Blue(), so a gap beside the wall would fail the pixel checks
        // and not pass for wall.
        camera->AddComponent<engine::Camera>()->backgroundColor = {0, 1, 0, 1};
        GameObject* wall = GameObject::Create("Wall");
        wall->transform().localPosition = {0, 0, 5};
        wall->transform().localScale = {40, 40, 1};
        auto material = engine::Material::Create({0, 0, 0, 1});
        // With a black base colour the red comes from the emission alone, so the wall needs no
        // light to give one even colour.
        material->emission = {1, 0, 0};
        wall->AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box, material);
    }

    // `at` is the upper left corner and `size` runs right and down from it: {40, 30} with {90, 80}
    // ends at (130, 110). Callers may go on changing the returned component until they call Shoot.
    engine::UiImage* Image(glm::vec2 at, glm::vec2 size, glm::vec4 color) {
        GameObject* object = GameObject::Create("Image", canvas_);
        object->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, at, size);
        auto* image = object->AddComponent<engine::UiImage>();
        image->color = color;
        return image;
    }

    engine::Image Shoot(const std::string& name) {
        return ShootTo(std::filesystem::path(testing_support::TestDataDir("render")) / name);
    }

    GameObject* canvas_ = nullptr;
};

// Red and Blue are not opposites: a blended pixel such as (128, 0, 128) is neither, which lets the
// tests catch half-covered pixels.
bool Red(glm::u8vec4 p) { return p.r > 200 && p.g < 40 && p.b < 40; }
bool Blue(glm::u8vec4 p) { return p.b > 200 && p.r < 40 && p.g < 40; }

TEST_F(OverlayGlTest, PanelsAreDrawnOverTheThreeDimensionalPictureAndBlend) {
    Image({20, 20}, {40, 40}, {0, 0, 1, 1});
    Image({100, 20}, {40, 40}, {0, 0, 1, 0.5f});
    Image({20, 80}, {60, 40}, {1, 1, 1, 1})->cornerRadius = 15.0f;
    const engine::Image picture = Shoot("overlay_panels.png");
    ASSERT_EQ(picture.width, kWidth);
    EXPECT_TRUE(Red(picture.At(150, 140))) << "the wall shows where no panel is";
    EXPECT_TRUE(Blue(picture.At(40, 40))) << "an opaque panel hides the wall";
    // The first column left of the panel, whose edge is at x = 20: the panel must not spill over
    // by even one pixel.
    EXPECT_TRUE(Red(picture.At(19, 40)));
    const glm::u8vec4 half = picture.At(120, 40);  // half blue over red
    // Half of 255 is about 128 when the stored values are blended directly; a blend in linear
    // light would come out near 188.
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_NEAR(half.b, 128, 3);
    // Only green tells the white panel from the wall, as both are full of red.
    EXPECT_GT(picture.At(50, 100).g, 240) << "the rounded panel's middle";
    EXPECT_GT(picture.At(50, 80).g, 240) << "its straight top edge";
    // The corner's circle is centred on (35, 95) with radius 15. This pixel's centre, (21.5,
    // 81.5), is about 19 away and so lies outside it.
    EXPECT_TRUE(Red(picture.At(21, 81))) << "its rounded corner leaves the wall";
}

TEST_F(OverlayGlTest, FilledImagesCoverThePixelsTheFillRuleGives) {
    struct Case {
        const char* name;
        engine::FillMethod method;
        engine::FillOrigin origin;
        bool clockwise;
        float fill;
    };
    using M = engine::FillMethod;
    using O = engine::FillOrigin;
    const Case cases[] = {
        {"bar half", M::Horizontal, O::Left, true, 0.5f},
        {"bar from the right", M::Horizontal, O::Right, true, 0.3f},
        {"level from the bottom", M::Vertical, O::Bottom, true, 0.7f},
        {"ring clockwise", M::Radial360, O::Top, true, 0.4f},
        {"ring counterclockwise", M::Radial360, O::Bottom, false, 0.65f},
        {"clamped above one", M::Horizontal, O::Left, true, 3.0f},
    };
    engine::UiImage* image = Image({40, 30}, {90, 80}, {0, 0, 1, 1});
    image->cornerRadius = 10.0f;
    // The loop has to run by reference, because &c - cases below is the case's index and numbers
    // its picture file.
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.fill;
        const engine::Image picture = Shoot(std::string("overlay_fill_") + std::to_string(&c - cases) + ".png");
        // The expected shape is written out by hand in pixels and not read from the image, so a
        // wrong placement by the canvas shows up too.
        engine::OverlayItem rule;
        rule.min = {40, 30};
        rule.max = {130, 110};
        rule.cornerRadius = 10.0f;
        rule.fillMethod = c.method;
        rule.fillOrigin = c.origin;
        rule.fillClockwise = c.clockwise;
        // The image itself was given 3.0, while the rule gets the clamped 1.0: the case passes
        // only if the drawing clamps as well.
        rule.fillAmount = std::min(c.fill, 1.0f);
        int checked = 0, covered = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Pixels whose neighbours the rule judges alike: away from every edge.
                const glm::vec2 centre(x + 0.5f, y + 0.5f);
                const bool inside = engine::OverlayQuadCovers(rule, centre);
                bool edge = false;
                // Example at the left edge, x = 40: pixel 40 has its centre at 40.5, and 1.5 to
                // the left is 39, outside, so it is skipped. Pixel 42 looks at 41, still inside,
                // and is checked.
                for (glm::vec2 d : {glm::vec2(1.5f, 0), glm::vec2(-1.5f, 0), glm::vec2(0, 1.5f), glm::vec2(0, -1.5f)})
                    edge = edge || engine::OverlayQuadCovers(rule, centre + d) != inside;
                if (edge) continue;
                ++checked;
                covered += inside;
                const glm::u8vec4 pixel = picture.At(x, y);
                // Both colours are asserted, so a checked pixel has to be purely panel or purely
                // wall; a blend fails one of the two.
                ASSERT_EQ(Blue(pixel), inside) << c.name << " at " << x << ", " << y;
                ASSERT_EQ(Red(pixel), !inside) << c.name << " at " << x << ", " << y;
            }
        // At least nine tenths of the 30000 pixels must have been compared, and some of them
        // covered, or the loop could pass having tested next to nothing.
        EXPECT_GT(checked, kWidth * kHeight * 9 / 10) << c.name;
        EXPECT_GT(covered, 100) << c.name;
    }
}

TEST_F(OverlayGlTest, ATexturedImageShowsItsPicturesCornersAndGoesWhenNothingHoldsIt) {
    engine::Image pixels;
    pixels.width = pixels.height = 2;
    // Rows from the top: green, blue / white, black.
    pixels.rgba = {0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255};
    auto texture = engine::OverlayTexture::FromImage(pixels);
    engine::UiImage* image = Image({40, 30}, {80, 80}, {1, 1, 1, 1});
    image->texture = texture;
    // A reference kept here would still hold the texture after the image is destroyed, and the
    // count at the end could not be expected to reach 0.
    texture.reset();  // the image holds it now
    const engine::Image picture = Shoot("overlay_texture.png");
    const auto near = [](glm::u8vec4 p, glm::ivec3 c) {
        return std::abs(p.r - c.r) < 8 && std::abs(p.g - c.g) < 8 && std::abs(p.b - c.b) < 8;
    };
    // Each texel is stretched over 40 pixels. The samples lie about 5 pixels in from the corners,
    // further out than the texel centres at 20, so smoothing between texels does not tint them.
    EXPECT_TRUE(near(picture.At(45, 35), {0, 255, 0}));
    EXPECT_TRUE(near(picture.At(115, 35), {0, 0, 255}));
    EXPECT_TRUE(near(picture.At(45, 105), {255, 255, 255}));
    EXPECT_TRUE(near(picture.At(115, 105), {0, 0, 0}));
    // The cast to a reference throws if the engine runs on another backend, so the test cannot
    // quietly go on without the GL one.
    auto& gl = dynamic_cast<engine::GlRenderBackend&>(engine::RenderServer::Of(*engine_));
    EXPECT_EQ(gl.overlayTextureCount(), 1u);
    engine::Destroy(image->gameObject());
    // The GL texture is not expected to vanish with the object at once; the count is read after
    // two more frames.
    engine_->Frame();
    engine_->Frame();
    EXPECT_EQ(gl.overlayTextureCount(), 0u);
}

TEST_F(OverlayGlTest, TextWithUmlautsAndAnOutlineShowsInItsBox) {
    if (!engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Bold)) GTEST_SKIP() << "no DejaVu fonts";
    GameObject* label = GameObject::Create("Label", canvas_);
    label->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {10, 40}, {180, 70});
    auto* text = label->AddComponent<engine::UiText>("Grüße, Zwacky!\nÄÖÜ äöü ß");
    text->fontSize = 20.0f;
    text->bold = true;
    text->outlineWidth = 2.0f;
    const engine::Image picture = Shoot("overlay_text.png");
    int white = 0, dark = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 p = picture.At(x, y);
            // The label's box is x 10 to 190 and y 40 to 110; the 2 pixels added on each side are
            // the outline's width.
            const bool inBox = x >= 8 && x < 192 && y >= 38 && y < 112;
            if (!inBox) {
                outside += !Red(p);
                continue;
            }
            // Neither colour is set above, so this relies on the defaults being white letters with
            // a dark outline. The wall counts as neither, having too little green for one and too
            // much red for the other.
            white += p.r > 230 && p.g > 230 && p.b > 230;
            dark += p.r < 60 && p.g < 60 && p.b < 60;
        }
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the text's box";
    EXPECT_GT(white, 300) << "the letters";
    EXPECT_GT(dark, 300) << "their outline";
}

TEST_F(OverlayGlTest, LettersBakedLaterShowAndTheOldAtlasGoes) {
    if (!engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Bold)) GTEST_SKIP() << "no DejaVu fonts";
    GameObject* label = GameObject::Create("Label", canvas_);
    label->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {10, 40}, {180, 40});
    auto* text = label->AddComponent<engine::UiText>("Zone");
    text->fontSize = 24.0f;
    text->bold = true;
    const auto letters = [](const engine::Image& picture) {
        int white = 0;
        for (int y = 40; y < 80; ++y)
            for (int x = 10; x < 190; ++x) {
                const glm::u8vec4 p = picture.At(x, y);
                white += p.r > 230 && p.g > 230 && p.b > 230;
            }
        return white;
    };
    EXPECT_GT(letters(Shoot("overlay_text_latin.png")), 50);
    // The nickname's letters are added to the atlas: a new texture, uploaded for this frame.
    text->text = "Жанна Ελένη";
    EXPECT_GT(letters(Shoot("overlay_text_cyrillic_greek.png")), 150);
    // One more frame after the new atlas was first drawn, so that the backend can drop the old
    // texture before the count.
    engine_->Frame();
    auto& gl = dynamic_cast<engine::GlRenderBackend&>(engine::RenderServer::Of(*engine_));
    EXPECT_EQ(gl.overlayTextureCount(), 1u) << "the atlas before the letters is let go";
}

TEST_F(OverlayGlTest, F3FromTheKeyboardShowsTheFrameTimeTopLeft) {
    if (!engine::FontLibrary::Of(*engine_).available(engine::FontStyle::Bold)) GTEST_SKIP() << "no DejaVu fonts";
    // The keyboard as a windowed run reads it (only here: the controller subsystem it starts is
    // of no use to the other cases).
    engine::RegisterInputBackends(*engine_);
    // The result is not needed: the call is made for its effect, before the first key event is
    // pushed.
    engine::InputService::Of(*engine_);
    const auto key = [](bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_F3;
        event.key.keysym.sym = SDLK_F3;
        return event;
    };
    // The display's dark panel sits at (8, 8).
    const auto darkCorner = [](const engine::Image& picture) { return picture.At(11, 11).r < 120; };
    EXPECT_FALSE(darkCorner(Shoot("overlay_f3_before.png")));
    SDL_Event down = key(true), up = key(false);
    SDL_PushEvent(&down);
    // Press and release are both queued before the next picture, so a tap that begins and ends
    // within one frame must still count, and count once.
    SDL_PushEvent(&up);
    EXPECT_TRUE(darkCorner(Shoot("overlay_f3_on.png")));
    // No event came in between: the display stays on after the key is released.
    EXPECT_TRUE(darkCorner(Shoot("overlay_f3_still.png")));
    // SDL copies an event into its queue, so the same two structs can be pushed again. This second
    // tap switches the display off.
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    EXPECT_FALSE(darkCorner(Shoot("overlay_f3_off.png")));
}

}  // namespace
