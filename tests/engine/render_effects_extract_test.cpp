// The particles and the height fog as the scene hands them to the renderer, seen through the null
// backend: each particle's place, size and colour over its life, and the mist that goes with the
// camera's screen effects.
#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/HeightFog.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// An eighth of a second is exact in binary, so four frames add up to exactly 0.5 s and the colours
// below can be compared with plain equality.
constexpr float kStep = 0.125f;

class RenderEffectsExtractTest : public testing_support::EngineTest {
protected:
    RenderEffectsExtractTest() : EngineTest(kStep) { engine::RenderSystem::Of(engine()); }

    // Runs one more frame, then returns what the backend recorded of it. Every call therefore
    // moves time on by kStep, and the result is a reference into the backend: read what is needed
    // from it before calling again, or copy it.
    const engine::RenderFrame& Drawn() {
        Frames(1);
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine()));
        EXPECT_NE(null, nullptr);
        return null->lastFrame();
    }

    GameObject* MainCamera() {
        GameObject* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->AddComponent<engine::Camera>();
        return object;
    }

    // A member, so it listens before the test body starts; each test has its own fixture, so
    // counts start from nothing.
    engine::LogCapture log;
};

TEST_F(RenderEffectsExtractTest, EveryLivingParticleIsListedInTheWorldWithItsSizeAndColourOfItsAge) {
    MainCamera();
    GameObject* emitter = GameObject::Create("Emitter");
    emitter->transform().localPosition = {3.0f, 1.0f, 2.0f};
    auto* system = emitter->AddComponent<engine::ParticleSystem>();
    // No steady emission, only a burst of two at time zero, so the number of particles does not
    // depend on how many frames have run. With no speed they also stay where the emitter put them.
    system->rateOverTime = 0.0f;
    system->bursts = {{0.0f, 2}};
    system->startSpeed = 0.0f;
    system->startLifetime = 1.0f;
    system->startSize = 0.4f;
    system->endSize = 0.0f;
    system->startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    system->endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    system->Play();

    // The frame that emits the burst does not age it yet: one step of ageing would already have
    // shrunk the size from 0.4 to 0.35.
    const engine::RenderFrame& born = Drawn();
    ASSERT_EQ(born.particles.size(), 2u);
    EXPECT_EQ(born.particles[0].position, glm::vec3(3.0f, 1.0f, 2.0f)) << "in the world, where the emitter stands";
    EXPECT_FLOAT_EQ(born.particles[0].size, 0.4f);
    EXPECT_EQ(born.particles[0].color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));

    // Three frames here and the one inside Drawn make four steps of 0.125 s. At half its life a
    // particle is midway between start and end: size 0.2, red and blue 0.5 each, alpha 0.5.
    Frames(3);
    const engine::RenderFrame& halfway = Drawn();  // 0.5 s of a 1 s life
    ASSERT_EQ(halfway.particles.size(), 2u);
    EXPECT_FLOAT_EQ(halfway.particles[1].size, 0.2f);
    EXPECT_EQ(halfway.particles[1].color, glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));

    auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine()));
    EXPECT_EQ(null->drawCalls(), 1u) << "all particles in one draw";

    emitter->SetActive(false);
    EXPECT_TRUE(Drawn().particles.empty()) << "an inactive system shows nothing";
}

TEST_F(RenderEffectsExtractTest, AStreakingParticleIsDrawnOutAlongItsMotionInTheWorld) {
    MainCamera();
    GameObject* emitter = GameObject::Create("Rain");
    // Turned upside down: the emitter's up, the way its particles leave, is the world's down.
    emitter->transform().localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    auto* rain = emitter->AddComponent<engine::ParticleSystem>();
    rain->rateOverTime = 0.0f;
    rain->bursts = {{0.0f, 1}};
    rain->spreadAngle = 0.0f;
    rain->startSpeed = 10.0f;
    // The stretch is velocity times this scale: 10 m/s * 0.05 = 0.5 m, pointing down because the
    // emitter is turned over.
    rain->lengthScale = 0.05f;
    auto* round = GameObject::Create("Dust")->AddComponent<engine::ParticleSystem>();
    round->rateOverTime = 0.0f;
    round->bursts = {{0.0f, 1}};
    // Rain was created and is played first; the checks below count on its particle being listed at
    // index 0 and the dust's at index 1.
    for (engine::ParticleSystem* system : {rain, round}) system->Play();

    const engine::RenderFrame& frame = Drawn();
    ASSERT_EQ(frame.particles.size(), 2u);
    const glm::vec3 stretch = frame.particles[0].stretch;
    EXPECT_NEAR(stretch.x, 0.0f, 1e-5f);
    EXPECT_NEAR(stretch.y, -0.5f, 1e-5f) << "half a meter long, downwards in the world";
    EXPECT_NEAR(stretch.z, 0.0f, 1e-5f);
    EXPECT_EQ(frame.particles[1].stretch, glm::vec3(0.0f)) << "no length scale: a round disc";
}

TEST_F(RenderEffectsExtractTest, TheCamerasHeightFogIsDrawnWhileItsScreenEffectsAreOn) {
    GameObject* camera = MainCamera();
    EXPECT_FALSE(Drawn().heightFog.enabled) << "no mist without a height fog";
    EXPECT_TRUE(Drawn().screenEffects) << "a camera without a post-processing stack has nothing switched off";

    // A height fog elsewhere than on the camera is not the camera's effect.
    GameObject::Create("Stray")->AddComponent<engine::HeightFog>();
    EXPECT_FALSE(Drawn().heightFog.enabled);

    auto* fog = camera->AddComponent<engine::HeightFog>();
    fog->height = 2.5f;
    fog->density = 0.1f;
    fog->falloff = 0.3f;
    fog->color = {0.2f, 0.4f, 0.6f};
    // Copied by value, since the later calls to Drawn run further frames. The settings pass
    // through unchanged, so exact comparison is right.
    const engine::HeightFogData mist = Drawn().heightFog;
    EXPECT_TRUE(mist.enabled);
    EXPECT_EQ(mist.height, 2.5f);
    EXPECT_EQ(mist.density, 0.1f);
    EXPECT_EQ(mist.falloff, 0.3f);
    EXPECT_EQ(mist.color, glm::vec3(0.2f, 0.4f, 0.6f));

    // The mist needs both switches: its own component enabled and, where the camera has a
    // post-processing stack, that stack enabled too.
    auto* post = camera->AddComponent<engine::PostProcessingBehaviour>();
    EXPECT_TRUE(Drawn().heightFog.enabled) << "the stack switched on keeps it";
    post->SetEnabled(false);
    EXPECT_FALSE(Drawn().screenEffects);
    EXPECT_FALSE(Drawn().heightFog.enabled) << "the stack switched off takes the mist along";
    // The stack goes back on first, so that only the fog's own switch can explain the missing
    // mist.
    post->SetEnabled(true);
    fog->SetEnabled(false);
    EXPECT_FALSE(Drawn().heightFog.enabled);
}

TEST_F(RenderEffectsExtractTest, AHeightFogWithASettingThatIsNotANumberIsLeftOutWithOneWarning) {
    auto* fog = MainCamera()->AddComponent<engine::HeightFog>();
    fog->height = std::numeric_limits<float>::quiet_NaN();
    // Two frames meet the same bad height, yet the count below allows one warning: the complaint
    // must not repeat with every frame.
    EXPECT_FALSE(Drawn().heightFog.enabled);
    EXPECT_FALSE(Drawn().heightFog.enabled);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

}  // namespace
