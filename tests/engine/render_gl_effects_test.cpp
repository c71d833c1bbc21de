// Particles and the height fog drawn by the OpenGL backend on a real context (Mesa's software
// renderer under SDL_VIDEODRIVER=offscreen), checked at the pixels where the projection puts them.
// Skipped where no GL 3.3 context can be made.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/CameraState.h"
#include "engine/render/HeightFog.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/OffscreenGlFixture.h"

using engine::GameObject;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
const glm::vec4 kSky{0.2f, 0.3f, 0.4f, 1.0f};

class RenderGlEffectsTest : public testing_support::OffscreenGlTest {
protected:
    RenderGlEffectsTest() : OffscreenGlTest({"effects test", kWidth, kHeight, 7u}) {}

    void SetUp() override {
        OffscreenGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;

        // Camera at the origin looking +z over a grey ground 1 m below, lit from behind.
        camera_ = GameObject::Create("Main Camera");
        camera_->SetTag("MainCamera");
        auto* lens = camera_->AddComponent<engine::Camera>();
        lens->fieldOfView = 60.0f;
        lens->backgroundColor = kSky;
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().localRotation = engine::LookRotation(glm::vec3(0.0f, -0.3f, 1.0f));
        sun->AddComponent<engine::Light>();
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().localPosition = {0.0f, -1.0f, 100.0f};
        ground->transform().localScale = {40.0f, 1.0f, 200.0f};
        ground->AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Plane,
                                                   engine::Material::Create(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f)));
    }

    engine::Image Shoot(const std::string& name) { return ShootTo(std::string(RR_TEST_BINARY_DIR) + "/" + name); }

    GameObject* camera_ = nullptr;
};

TEST_F(RenderGlEffectsTest, AParticleIsASoftDiscFacingTheCameraBlendedOverTheSky) {
    // One cyan particle 1 m across, 5 m ahead, up and to the left: its middle lands at column 49,
    // row 43, and 10 pixels out its rim has faded to the sky.
    GameObject* emitter = GameObject::Create("Spark");
    emitter->transform().localPosition = {-1.5f, 0.8f, 5.0f};
    auto* spark = emitter->AddComponent<engine::ParticleSystem>();
    spark->rateOverTime = 0.0f;
    spark->bursts = {{0.0f, 1}};
    spark->startSpeed = 0.0f;
    spark->startLifetime = 10.0f;
    spark->startSize = spark->endSize = 1.0f;
    spark->startColor = spark->endColor = {0.0f, 1.0f, 1.0f, 1.0f};
    spark->Play();

    const engine::Image picture = Shoot("render_gl_particles_test.png");
    ASSERT_EQ(picture.width, kWidth);
    const glm::u8vec4 middle = picture.At(49, 43);
    EXPECT_LT(middle.r, 20);
    EXPECT_GT(middle.g, 235);
    EXPECT_GT(middle.b, 235);
    const glm::u8vec4 beyond = picture.At(49 + 12, 43);
    EXPECT_NEAR(beyond.g, 77, 2) << "the sky beside it";
    // Soft: halfway to the rim, partly sky.
    const glm::u8vec4 soft = picture.At(49 + 7, 43);
    EXPECT_GT(soft.g, 90);
    EXPECT_LT(soft.g, 235);
}

TEST_F(RenderGlEffectsTest, AStreakingParticleIsDrawnOutAlongItsMotion) {
    // A white streak 2 m long and 0.2 m wide falling 5 m ahead, to the right: it covers the rows
    // 10 pixels above and below its middle (column 111, row 60), not the columns 10 either side.
    GameObject* emitter = GameObject::Create("Drop");
    emitter->transform().localPosition = {1.5f, 0.0f, 5.0f};
    auto* drop = emitter->AddComponent<engine::ParticleSystem>();
    drop->simulationSpace = engine::ParticleSpace::World;
    drop->rateOverTime = 0.0f;
    drop->bursts = {{0.0f, 1}};
    drop->spreadAngle = 0.0f;
    drop->startSpeed = 0.001f;  // hardly moving, yet drawn out by its direction
    drop->lengthScale = 2000.0f;
    drop->startLifetime = 10.0f;
    drop->startSize = drop->endSize = 0.2f;
    drop->startColor = drop->endColor = {1.0f, 1.0f, 1.0f, 1.0f};
    drop->Play();

    const engine::Image picture = Shoot("render_gl_streak_test.png");
    EXPECT_GT(picture.At(111, 60).b, 200);
    EXPECT_GT(picture.At(111, 50).b, 200) << "along the streak";
    EXPECT_GT(picture.At(111, 70).b, 200);
    EXPECT_NEAR(picture.At(101, 60).g, 77, 2) << "across it: the sky";
    EXPECT_NEAR(picture.At(121, 60).g, 77, 2);
}

TEST_F(RenderGlEffectsTest, HeightFogTintsTheLowGroundAndGoesWithTheScreenEffects) {
    // The ground 6 m ahead (row 77) lies 1 m below the mist's top: thick magenta mist.
    auto* mist = camera_->AddComponent<engine::HeightFog>();
    mist->height = 0.0f;
    mist->density = 0.3f;
    mist->falloff = 0.5f;
    mist->color = {1.0f, 0.0f, 1.0f};
    auto* post = camera_->AddComponent<engine::PostProcessingBehaviour>();

    const glm::u8vec4 misty = Shoot("render_gl_height_fog_test.png").At(80, 77);
    EXPECT_GT(misty.r, 180);
    EXPECT_LT(misty.g, 60);
    EXPECT_GT(misty.b, 180);
    // The sky is no surface: the mist does not paint it.
    const glm::u8vec4 sky = Shoot("render_gl_height_fog_sky_test.png").At(80, 5);
    EXPECT_NEAR(sky.g, 77, 2);

    // Higher up the mist thins: raised 3 m above it, the same ground shows nearly clear.
    mist->height = -4.0f;
    const glm::u8vec4 thin = Shoot("render_gl_height_fog_thin_test.png").At(80, 77);
    EXPECT_LT(thin.r - thin.g, 60);

    mist->height = 0.0f;
    post->SetEnabled(false);
    const glm::u8vec4 clear = Shoot("render_gl_height_fog_off_test.png").At(80, 77);
    EXPECT_EQ(clear.r, clear.g) << "the screen effects switched off: grey ground, no mist";
}

}  // namespace
