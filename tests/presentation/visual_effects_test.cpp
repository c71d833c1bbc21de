// The light, fog and particle components: the wave shapes at chosen times and phases, which
// parts of a light follow the wave, the fog's height from the camera and from the runner, the
// object kept above the runner, and which particle systems each effect restarts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/HeightFog.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/foundation/NotificationCenter.h"
#include "game/presentation/CharacterParticleController.h"
#include "game/presentation/CollectibleParticleController.h"
#include "game/presentation/ImageEffectFogController.h"
#include "game/presentation/LightColorAnimation.h"
#include "game/presentation/UpdateFogHeightFromPlayer.h"
#include "game/presentation/UpdatePositionFromPlayer.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::ParticleSystem;
using namespace rampion;

namespace {

// An eighth of a second is exact in binary. It is also the length of a test particle cycle, so one
// frame covers a whole cycle.
constexpr float kStep = 0.125f;

// Components are driven in two ways: Frames runs the engine's loop, which also starts them, while
// SetGameTime followed by a direct EvalWave or Update samples an exact moment without a frame
// moving the clock.
class VisualEffectsTest : public testing_support::EngineTest {
protected:
    VisualEffectsTest() : EngineTest(kStep) {}

    void SetGameTime(float seconds) { engine().time().time = seconds; }

    // The tests read the result right after this call with no frame in between, so they rely on
    // listeners being served before Publish returns.
    void RunnerAt(glm::vec3 position) {
        NotificationCenter::Publish(PlayerPositionEvent(position, nullptr, nullptr));
    }

    // A system with particles that live long and no emission of its own, so a restart shows as
    // its particles gone and the system playing.
    ParticleSystem* SystemWithParticles(const char* name, GameObject* parent = nullptr) {
        auto* system = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        system->rateOverTime = 0.0f;
        // Three particles at the very start of the cycle, so a count of 3 means it has burst and 0
        // right after a restart means the old ones were cleared.
        system->bursts = {{0.0f, 3}};
        // Far longer than the frames any test runs, so particles do not vanish by ageing and a
        // drop in the count comes from clearing.
        system->startLifetime = 100.0f;
        system->looping = false;
        system->duration = kStep;
        return system;
    }

    // Created with the fixture, so it holds the messages of the whole test, including those logged
    // while objects are being built.
    engine::LogCapture log;
};

// --- LightColorAnimation ---

TEST_F(VisualEffectsTest, EveryWaveShapeAtChosenTimesAndPhases) {
    struct Case {
        enWaveFunctions wave;
        // The wave is sampled at the fractional part of (time + phase) * frequency, then
        // multiplied by amplitude and moved by offset. In the last row that is 1 * 2 + 0.5 = 2.5.
        float time, phase, frequency, amplitude, offset;
        float expected;
    };
    const Case cases[] = {
        // frequency 0.5: x = t / 2, so t 0.5 is a quarter of the way through the period.
        {enWaveFunctions::sawtooth, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.25f},
        {enWaveFunctions::sawtooth, 2.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
        {enWaveFunctions::sawtooth, 0.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.25f},  // the phase moves the time
        {enWaveFunctions::sawtooth, 0.5f, 0.0f, 0.5f, 2.0f, 1.0f, 1.5f},   // scaled, then moved
        {enWaveFunctions::square, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f},
        {enWaveFunctions::square, 0.9f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f},
        {enWaveFunctions::square, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, -1.0f},
        {enWaveFunctions::square, 1.9f, 0.0f, 0.5f, 1.0f, 0.0f, -1.0f},
        {enWaveFunctions::square, 2.5f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f},  // the next period
        {enWaveFunctions::triangle, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, -1.0f},
        {enWaveFunctions::triangle, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
        {enWaveFunctions::triangle, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f},
        {enWaveFunctions::triangle, 1.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
        {enWaveFunctions::inverted_saw, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.75f},
        {enWaveFunctions::inverted_saw, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f},
        {enWaveFunctions::sinus, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f},
        {enWaveFunctions::sinus, 1.5f, 0.0f, 0.5f, 1.0f, 0.0f, -1.0f},
        {enWaveFunctions::sinus, 0.25f, 0.25f, 1.0f, 3.0f, 0.0f, 0.0f},  // half a period: back through 0
        {static_cast<enWaveFunctions>(9), 0.7f, 0.0f, 0.5f, 2.0f, 0.5f, 2.5f},  // unknown shape: 1
    };
    // One component serves all rows, since each row sets every input. It needs no light because
    // EvalWave is called directly and no frame runs.
    auto* anim = GameObject::Create("Lamp")->AddComponent<LightColorAnimation>();
    for (const Case& c : cases) {
        anim->waveFunction = c.wave;
        anim->phase = c.phase;
        anim->frequency = c.frequency;
        anim->amplitude = c.amplitude;
        anim->offset = c.offset;
        SetGameTime(c.time);
        // The sine rows need the tolerance: pi is not exact in a float, so the sine at half a
        // period is only close to 0, and the amplitude of 3 enlarges the error.
        EXPECT_NEAR(anim->EvalWave(), c.expected, 1e-5f)
            << "wave " << static_cast<int>(c.wave) << " at t " << c.time << " phase " << c.phase;
    }
}

TEST_F(VisualEffectsTest, NoiseStaysWithinItsBandAndDrawsFromTheEnginesRandomSource) {
    auto* anim = GameObject::Create("Flicker")->AddComponent<LightColorAnimation>();
    anim->waveFunction = enWaveFunctions::noise;
    anim->amplitude = 0.5f;
    anim->offset = 2.0f;
    engine::Random::InitState(42u);
    std::vector<float> first;
    for (int i = 0; i < 200; ++i) first.push_back(anim->EvalWave());
    float low = first[0], high = first[0];
    for (float v : first) {
        EXPECT_GE(v, 1.5f);
        EXPECT_LE(v, 2.5f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // The limits mark the lowest and highest fifth of the band. A noise that was constant or
    // hugged the middle would pass the range checks above but fail here.
    EXPECT_LT(low, 1.7f) << "it does spread over the band";
    EXPECT_GT(high, 2.3f);
    // Exact equality is right here: the same seed gives the same draws and the same arithmetic. A
    // generator private to the component would ignore the seed and differ.
    engine::Random::InitState(42u);
    for (float v : first) EXPECT_EQ(anim->EvalWave(), v) << "the seeded source repeats";
}

TEST_F(VisualEffectsTest, TheChosenColourChannelFollowsTheWaveTheOthersKeepTheLightsCurrentValues) {
    struct Case {
        enColorchannels channel;
        int component;  // the one that follows the wave; -1: all of them
    };
    // blue is 2 and green is 3: the numbering is the scenes', not the colour's order.
    const Case cases[] = {{enColorchannels::red, 0}, {enColorchannels::green, 1}, {enColorchannels::blue, 2},
                          {enColorchannels::all, -1}};
    const glm::vec4 original{0.8f, 0.6f, 0.4f, 1.0f};
    for (const Case& c : cases) {
        GameObject* lamp = GameObject::Create("Lamp");
        auto* light = lamp->AddComponent<engine::Light>();
        light->color = original;
        light->intensity = 2.0f;
        auto* anim = lamp->AddComponent<LightColorAnimation>();
        anim->colorChannel = c.channel;
        // Phase, frequency, amplitude and offset stay at their defaults, and the 0.25 expected at
        // 0.5 s depends on them.
        anim->waveFunction = enWaveFunctions::sawtooth;
        anim->affectsIntensity = false;
        // The colour and intensity have to be set before this frame, because the component records
        // them when it starts and scales those records from then on.
        Frames(1);  // started: the original colour recorded
        EXPECT_EQ(anim->originalColor, original);
        EXPECT_EQ(anim->originalIntensity, 2.0f);

        // Someone else tints the light meanwhile; a single channel leaves that tint alone.
        const glm::vec4 tinted{0.7f, 0.5f, 0.3f, 0.9f};
        light->color = tinted;
        SetGameTime(0.5f);  // sawtooth 0.25
        // Called directly instead of through Frames, so the clock is still at 0.5 s when the wave
        // is evaluated.
        anim->Update();
        for (int i = 0; i < 4; ++i) {
            // The wave scales the recorded colour, not the tint: for red, component 0 becomes 0.8
            // * 0.25 = 0.2 while green stays at the tinted 0.5. With all channels the alpha
            // follows as well, 1.0 * 0.25.
            const float expected = (c.component == -1 || c.component == i) ? original[i] * 0.25f : tinted[i];
            EXPECT_FLOAT_EQ(light->color[i], expected) << "channel " << static_cast<int>(c.channel) << ", component " << i;
        }
        EXPECT_EQ(light->intensity, 2.0f) << "intensity left alone";
        // The lamp is gone after one more frame, so the next channel starts with a fresh light and
        // a fresh recording.
        engine::Destroy(lamp);
        Frames(1);
    }
}

TEST_F(VisualEffectsTest, IntensityFollowsItsOwnWaveOnlyWhenItAffectsIntensity) {
    GameObject* lamp = GameObject::Create("Lamp");
    auto* light = lamp->AddComponent<engine::Light>();
    light->intensity = 4.0f;
    auto* anim = lamp->AddComponent<LightColorAnimation>();
    anim->colorChannel = enColorchannels::red;
    anim->waveFunction = enWaveFunctions::square;
    // Records the intensity of 4 as the base. affectsIntensity is not set before this, so the test
    // also relies on it being on by default.
    Frames(1);
    SetGameTime(1.5f);  // square: -1
    anim->Update();
    // 4 * -1: a negative wave is passed on to the light without being clamped at zero.
    EXPECT_EQ(light->intensity, -4.0f);
    anim->affectsIntensity = false;
    light->intensity = 3.0f;
    SetGameTime(0.5f);
    anim->Update();
    EXPECT_EQ(light->intensity, 3.0f);

    // Noise draws twice a frame: once for the intensity, once for the colour.
    anim->waveFunction = enWaveFunctions::noise;
    anim->affectsIntensity = true;
    engine::Random::InitState(5u);
    // Drawn in the order the component uses them. Evaluating the colour first would swap the two
    // values and fail both checks.
    const float forIntensity = 1.0f - 2.0f * engine::Random::value();
    const float forColour = 1.0f - 2.0f * engine::Random::value();
    engine::Random::InitState(5u);
    anim->Update();
    // The base is still the recorded 4, not the 3 written to the light in the meantime.
    EXPECT_FLOAT_EQ(light->intensity, 4.0f * forIntensity);
    EXPECT_FLOAT_EQ(light->color.r, 1.0f * forColour);
}

TEST_F(VisualEffectsTest, WithoutALightTheAnimationSaysSoAndDoesNothing) {
    auto* anim = GameObject::Create("Bare")->AddComponent<LightColorAnimation>();
    // The first frame starts the component, the second shows that it keeps running without a light
    // to write to.
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Light not found on Bare"));
    (void)anim;
}

// --- the fog and the runner's height ---

TEST_F(VisualEffectsTest, TheCamerasFogHeightIsItsHeightSquaredPlusTwenty) {
    GameObject* camera = GameObject::Create("Camera");
    auto* fog = camera->AddComponent<engine::HeightFog>();
    camera->AddComponent<ImageEffectFogController>();
    // The first element names its type so that the braces after it can be read as pairs too. The
    // negative height shows the effect of squaring: -2 gives 4 + 20 = 24, higher than at 0.
    for (const auto& [y, expected] : {std::pair{3.0f, 29.0f}, {-2.0f, 24.0f}, {0.0f, 20.0f}}) {
        camera->transform().localPosition = {5.0f, y, -7.0f};
        Frames(1);
        EXPECT_FLOAT_EQ(fog->height, expected) << "camera at height " << y;
    }
    // Its own world height, under a parent too.
    GameObject* rig = GameObject::Create("Rig");
    rig->transform().localPosition = {0.0f, 1.0f, 0.0f};
    camera->SetParent(rig, false);
    // World height 1 + 1 = 2 gives 4 + 20 = 24; using the local height alone would give 21.
    camera->transform().localPosition = {0.0f, 1.0f, 0.0f};
    Frames(1);
    EXPECT_FLOAT_EQ(fog->height, 24.0f);

    // Without a height fog it carries on quietly.
    GameObject::Create("Plain")->AddComponent<ImageEffectFogController>();
    Frames(1);
}

TEST_F(VisualEffectsTest, TheFogRisesWithTheRunnerFromItsStartingHeightUntilDestroyed) {
    GameObject* camera = GameObject::Create("Camera");
    auto* fog = camera->AddComponent<engine::HeightFog>();
    // Set before the first frame, when the component takes it as the start height that later
    // positions are added to.
    fog->height = 3.0f;
    auto* follow = camera->AddComponent<UpdateFogHeightFromPlayer>();
    follow->multiplier = 2.0f;
    Frames(1);
    EXPECT_EQ(follow->dynamicFog, fog);
    EXPECT_EQ(follow->startHeight, 3.0f);
    RunnerAt({1.0f, 1.5f, 0.0f});
    // 3 + 1.5 * 2 = 6. The next position gives 3 + 0.25 * 2 = 3.5, where adding to the last height
    // would give 6.5.
    EXPECT_FLOAT_EQ(fog->height, 6.0f);
    RunnerAt({-1.0f, 0.25f, 9.0f});
    EXPECT_FLOAT_EQ(fog->height, 3.5f) << "from the start height, not the last one";

    // This object has no fog and stays in the scene, so the frame and the position published below
    // also run with it present.
    auto* defaults = GameObject::Create("Other")->AddComponent<UpdateFogHeightFromPlayer>();
    EXPECT_EQ(defaults->multiplier, 5.0f);

    // Only the component goes; the fog stays so its height can still be read. A listener left
    // behind would raise it to 3 + 10 * 2 = 23.
    engine::Destroy(follow);
    Frames(1);
    RunnerAt({0.0f, 10.0f, 0.0f});
    EXPECT_FLOAT_EQ(fog->height, 3.5f) << "no longer listening";
}

TEST_F(VisualEffectsTest, AnObjectKeepsItsHeightAboveTheRunnerAndItsOwnXAndZ) {
    GameObject* rain = GameObject::Create("Rain");
    rain->transform().localPosition = {2.0f, 8.0f, 15.0f};
    rain->AddComponent<UpdatePositionFromPlayer>();
    Frames(1);
    RunnerAt({1.0f, 1.5f, -3.0f});
    // The starting height of 8 counts as the distance above a runner at height 0, so 8 + 1.5 =
    // 9.5. The runner's x and z are ignored.
    EXPECT_EQ(rain->transform().localPosition, glm::vec3(2.0f, 9.5f, 15.0f));
    RunnerAt({0.0f, -0.5f, 0.0f});
    EXPECT_EQ(rain->transform().localPosition, glm::vec3(2.0f, 7.5f, 15.0f));
    engine::Destroy(rain);
    Frames(1);
    RunnerAt({0.0f, 1.0f, 0.0f});  // a destroyed listener is not called
}

// --- particles ---

TEST_F(VisualEffectsTest, PlayParticleRestartsTheEffectAndForPickupsRainAndHitsEverySystemBelowIt) {
    struct Case {
        ParticleEffect effect;
        // A pointer to member lets one test body set and check a different field of the controller
        // for each effect.
        ParticleSystem* CharacterParticleController::*field;
        bool wholeEffect;  // every system on its object and below it, the system itself included
    };
    using C = CharacterParticleController;
    const Case cases[] = {
        {ParticleEffect::Land, &C::particleLand, false},
        {ParticleEffect::Slide, &C::particleSlide, false},
        {ParticleEffect::Collectible, &C::particleCollectible, true},
        {ParticleEffect::CollectibleSpeed, &C::particleCollectibleSpeed, true},
        {ParticleEffect::CollectibleMagnet, &C::particleCollectibleMagnet, true},
        {ParticleEffect::EnvironmentRain, &C::particleEnvironmentRain, true},
        {ParticleEffect::Hit, &C::particleHit, true},
    };
    // Both halves are needed. Straight after a restart the burst has not fired yet, so the count
    // is 0; a system that was merely cleared would not be emitting.
    const auto restarted = [](ParticleSystem* system) { return system->particleCount() == 0 && system->isEmitting(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        GameObject* runner = GameObject::Create("Runner");
        auto* controller = runner->AddComponent<CharacterParticleController>();
        // The effect's system with a part below it and one below that, and a bystander beside it.
        ParticleSystem* system = SystemWithParticles("Effect", runner);
        ParticleSystem* part = SystemWithParticles("Part", system->gameObject());
        ParticleSystem* subPart = SystemWithParticles("Sub Part", part->gameObject());
        // A sibling of the effect under the same runner. It catches a restart that begins at the
        // controller's object instead of the effect's own.
        ParticleSystem* bystander = SystemWithParticles("Bystander", runner);
        controller->*c.field = system;
        const std::vector<ParticleSystem*> all = {system, part, subPart, bystander};
        for (ParticleSystem* s : all) s->Play();
        Frames(3);  // each has burst once and its cycle is over
        // Checks the starting state: with no particles to lose, a restart could not be told from
        // no restart.
        for (ParticleSystem* s : all) ASSERT_EQ(s->particleCount(), 3u);

        controller->PlayParticle(c.effect);
        EXPECT_TRUE(restarted(system));
        // For Land and Slide only the referenced system restarts; the parts below it keep their
        // three particles.
        EXPECT_EQ(restarted(part), c.wholeEffect);
        EXPECT_EQ(restarted(subPart), c.wholeEffect);
        EXPECT_FALSE(restarted(bystander));
        Frames(1);
        EXPECT_EQ(system->particleCount(), 3u) << "restarted from the beginning: it bursts again";

        // The other effects are not set here: asking for them, or for values no effect has, does
        // nothing.
        Frames(3);
        for (int other = -1; other <= 7; ++other)
            if (other != static_cast<int>(c.effect)) controller->PlayParticle(static_cast<ParticleEffect>(other));
        for (ParticleSystem* s : all) EXPECT_FALSE(restarted(s));
        engine::Destroy(runner);
        Frames(1);
    }
    // Unset systems and unknown values are passed over silently, in every case above.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(VisualEffectsTest, ACollectiblesShineAndPickupAreClearedAndPlayedOrStopped) {
    GameObject* coin = GameObject::Create("Coin");
    auto* controller = coin->AddComponent<CollectibleParticleController>();
    ParticleSystem* shine = SystemWithParticles("Shine", coin);
    ParticleSystem* pickup = SystemWithParticles("Pickup", coin);
    controller->particleShine = shine;
    controller->particlePickup = pickup;
    shine->Play();
    pickup->Play();
    // Both systems have burst by now, so each holds three particles that a clear would remove.
    Frames(2);

    controller->PlayCollectibleParticle(CollectibleParticleEffect::Pickup);
    // Empty but playing: the old particles are cleared at once and the new burst comes with the
    // next frame, which the count of 3 further down confirms.
    EXPECT_EQ(pickup->particleCount(), 0u);
    EXPECT_TRUE(pickup->IsPlaying());
    EXPECT_EQ(shine->particleCount(), 3u) << "the other effect is left alone";

    controller->StopCollectibleParticle(CollectibleParticleEffect::Shine);
    EXPECT_EQ(shine->particleCount(), 0u);
    EXPECT_FALSE(shine->IsPlaying());
    Frames(1);
    EXPECT_EQ(shine->particleCount(), 0u) << "stopped: nothing new";
    EXPECT_EQ(pickup->particleCount(), 3u);

    // Playing or stopping clears a system first, so a count that is still 3 shows that neither
    // value was taken for the pickup effect.
    controller->PlayCollectibleParticle(static_cast<CollectibleParticleEffect>(2));
    controller->StopCollectibleParticle(static_cast<CollectibleParticleEffect>(-1));
    EXPECT_EQ(pickup->particleCount(), 3u) << "unknown values do nothing";
    // The shine system still exists and is stopped, so it would be seen playing if the controller
    // had kept another way to reach it.
    controller->particleShine = nullptr;
    controller->PlayCollectibleParticle(CollectibleParticleEffect::Shine);
    EXPECT_FALSE(shine->IsPlaying()) << "a system not set is not played";
}

TEST_F(VisualEffectsTest, TheControllersReferencesFollowACopyOfTheirTemplate) {
    auto runner = GameObject::CreateDetached("Runner Template");
    auto* controller = runner->AddComponent<CharacterParticleController>();
    // The reference points inside the template's own hierarchy, so copying the pointer as it is
    // would leave the copy playing the template's particles.
    controller->particleSlide = GameObject::Create("Slide", runner.get())->AddComponent<ParticleSystem>();
    auto* coin = runner->AddComponent<CollectibleParticleController>();
    // Two components share one system. The copy has to keep that sharing, with both references
    // leading to the same copied child.
    coin->particlePickup = controller->particleSlide;
    GameObject* copy = engine().Instantiate(*runner);
    auto* copied = copy->GetComponent<CharacterParticleController>();
    // Stops the test on null, since the next line follows the pointer.
    ASSERT_NE(copied->particleSlide, nullptr);
    EXPECT_EQ(copied->particleSlide->gameObject()->parent(), copy);
    EXPECT_EQ(copy->GetComponent<CollectibleParticleController>()->particlePickup, copied->particleSlide);
}

}  // namespace
