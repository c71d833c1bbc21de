// The OpenGL backend on a real context: a tiny scene drawn offscreen (Mesa's software renderer under
// SDL_VIDEODRIVER=offscreen), saved as a PNG, read back and checked pixel by pixel where the
// projection says things must be. Skipped where no GL 3.3 context can be made.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraState.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/OffscreenGlFixture.h"

using engine::GameObject;
using engine::Material;
using engine::PrimitiveMesh;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
const glm::vec4 kSky{0.2f, 0.3f, 0.4f, 1.0f};
const glm::vec3 kFog{0.9f, 0.85f, 0.5f};

int Channel(float value) { return static_cast<int>(value * 255.0f + 0.5f); }

class RenderGlTest : public testing_support::OffscreenGlTest {
protected:
    RenderGlTest() : OffscreenGlTest({"render test", kWidth, kHeight, 7u}) {}

    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        BuildScene();
    }

    // Camera at the origin looking +z; a red box 5 m ahead; a ground 1 m below; a light from behind
    // the camera; a big green box far beyond the fog to the left; a blob shadow on the ground to
    // the right.
    void BuildScene() {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        auto* lens = camera->AddComponent<engine::Camera>();
        lens->fieldOfView = 60.0f;
        lens->backgroundColor = kSky;

        auto* air = GameObject::Create("Air")->AddComponent<engine::RenderEnvironment>();
        air->ambientColor = glm::vec3(0.2f);
        air->fog = true;
        air->fogColor = kFog;
        air->fogStartDistance = 30.0f;
        air->fogEndDistance = 60.0f;

        GameObject* sun = GameObject::Create("Sun");
        sun->transform().localRotation = engine::LookRotation(glm::vec3(0.0f, -0.3f, 1.0f));
        sun->AddComponent<engine::Light>();

        GameObject* ground = GameObject::Create("Ground");
        ground->transform().localPosition = {0.0f, -1.0f, 100.0f};
        ground->transform().localScale = {40.0f, 1.0f, 200.0f};
        ground->AddComponent<engine::MeshRenderer>(PrimitiveMesh::Plane, Material::Create(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)));

        GameObject* box = GameObject::Create("Red Box");
        box->transform().localPosition = {0.0f, 0.0f, 5.0f};
        box->AddComponent<engine::MeshRenderer>(PrimitiveMesh::Box, Material::Create({1.0f, 0.0f, 0.0f, 1.0f}));

        GameObject* far = GameObject::Create("Far Box");
        far->transform().localPosition = {-40.0f, 0.0f, 150.0f};
        far->transform().localScale = glm::vec3(30.0f);
        far->AddComponent<engine::MeshRenderer>(PrimitiveMesh::Box, Material::Create({0.0f, 1.0f, 0.0f, 1.0f}));

        GameObject* runner = GameObject::Create("Runner");
        runner->transform().localPosition = {2.0f, -1.0f, 6.0f};
        auto* shadow = runner->AddComponent<engine::BlobShadow>();
        shadow->groundHeight = -1.0f;
        shadow->radius = 0.8f;
        shadow->opacity = 0.8f;
    }

    engine::Image Shoot(const std::string& name) { return ShootTo(std::string(RR_TEST_BINARY_DIR) + "/" + name); }
};

::testing::AssertionResult Near(glm::u8vec4 pixel, glm::ivec3 expected, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(pixel[i]) - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << int(pixel.r) << ", " << int(pixel.g) << ", "
                                                 << int(pixel.b) << ") is not near (" << expected.x << ", "
                                                 << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

TEST_F(RenderGlTest, ALitRedBoxFogTheSkyAndABlobShadowLandWhereTheProjectionPutsThem) {
    const engine::Image picture = Shoot("render_gl_test.png");
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    // The sky where nothing is drawn, exactly the camera's background.
    EXPECT_TRUE(Near(picture.At(2, 2), {Channel(kSky.r), Channel(kSky.g), Channel(kSky.b)}, 1));
    // The box's face towards the camera, lit from behind the camera: full red. Seeing its inside
    // instead (faces culled the wrong way round) would show the ambient's dark red only.
    const glm::u8vec4 box = picture.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(box.r, 200);
    EXPECT_LT(box.g, 40);
    EXPECT_LT(box.b, 40);
    // The far box, 135 m away behind fog that ends at 60 m: only fog (its middle is at column 49).
    EXPECT_TRUE(Near(picture.At(49, 54), {Channel(kFog.r), Channel(kFog.g), Channel(kFog.b)}, 2));
    // The ground 6 m ahead is near: grey, clear of fog. The shadow darkens it at x = +2 (column
    // 115, row 77), the same ground at x = -2 (column 45) stays lit.
    const glm::u8vec4 lit = picture.At(45, 77);
    const glm::u8vec4 shaded = picture.At(115, 77);
    EXPECT_TRUE(Near(lit, {62, 62, 62}, 6));
    EXPECT_LT(shaded.r, lit.r * 0.6f);
}

TEST_F(RenderGlTest, AResizedWindowIsDrawnAtItsNewSizeWithTheBoxStillInTheMiddle) {
    SDL_SetWindowSize(window_->window(), 200, 100);
    engine_->Frame();  // the window takes the new size
    const engine::Image picture = Shoot("render_gl_resized_test.png");
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, 100);
    // The projection follows the new aspect: the box stays in the middle, and square. (SDL's
    // offscreen driver keeps the surface it was opened with, so the picture's right edge, beyond
    // the old width, is not looked at; a desktop window's surface follows the window.)
    EXPECT_GT(picture.At(100, 50).r, 200);
    // Its face, 1 m across at 4.5 m, spans rows and columns 9.6 pixels either side of the middle.
    EXPECT_LT(picture.At(100, 38).r, 100);
    EXPECT_GT(picture.At(100, 42).r, 200);
    EXPECT_GT(picture.At(92, 50).r, 200);
    EXPECT_LT(picture.At(88, 50).r, 100);
    EXPECT_EQ(window_->surface().pixelsPerPoint(), 1.0f);
}

TEST_F(RenderGlTest, F11SwitchesFullscreenOnAndOff) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.windowID = SDL_GetWindowID(window_->window());
    press.key.keysym.sym = SDLK_F11;
    press.key.keysym.scancode = SDL_SCANCODE_F11;
    EXPECT_TRUE(engine::SdlWindowSystem::IsFullscreenToggle(press));
    SDL_Event held = press;
    held.key.repeat = 1;
    EXPECT_FALSE(engine::SdlWindowSystem::IsFullscreenToggle(held));

    const auto fullscreen = [&] { return (SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_FULLSCREEN) != 0; };
    ASSERT_FALSE(fullscreen());
    SDL_PushEvent(&press);
    engine_->Frame();
    EXPECT_TRUE(fullscreen());
    SDL_PushEvent(&held);
    engine_->Frame();
    EXPECT_TRUE(fullscreen()) << "holding the key does not switch back";
    SDL_PushEvent(&press);
    engine_->Frame();
    EXPECT_FALSE(fullscreen());
}

}  // namespace
