// The CPU particle systems with a fixed step of 1/8 s (exact in binary, so counts come out
// exactly): how many are emitted by rate and bursts, how long they live, what Play, Stop and
// Clear do, local against world space, and that a seeded run repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::ParticleSystem;

namespace {

constexpr float kStep = 0.125f;

class ParticleSystemTest : public testing_support::EngineTest {
protected:
    ParticleSystemTest() : EngineTest(kStep) {}

    // Rate 0 and a lifetime of 100 s rule out steady emission and ageing, so a count comes from
    // what the test itself sets. The system does not play until Play is called.
    ParticleSystem* System(const char* name = "Sparks") {
        auto* system = GameObject::Create(name)->AddComponent<ParticleSystem>();
        system->rateOverTime = 0.0f;
        system->startLifetime = 100.0f;
        return system;
    }
};

TEST_F(ParticleSystemTest, EmitsByRateAndBurstsCycleAfterCycleUpToTheMaximum) {
    struct Case {
        const char* what;
        float rate;
        std::vector<engine::ParticleBurst> bursts;
        bool looping;
        float duration;
        int maxParticles;
        int frames;
        std::size_t expected;
    };
    // A frame covers 0.125 s from its start up to, but not including, its end. Eight frames at 10
    // a second make 10 particles, 1.25 a frame with the fraction carried over. A burst at 0.375 is
    // missed by three frames and comes in the fourth. A 0.5 s cycle is four frames, so eight
    // frames hold the bursts at 0 and 0.5: 10 particles.
    const Case cases[] = {
        {"10 a second for a second", 10.0f, {}, true, 1.0f, 100, 8, 10},
        {"10 a second for a second and a half", 10.0f, {}, true, 1.0f, 100, 12, 15},
        {"a one-shot's burst comes once", 0.0f, {{0.0f, 5}}, false, 0.5f, 100, 8, 5},
        {"a looping burst comes every cycle", 0.0f, {{0.0f, 5}}, true, 0.5f, 100, 8, 10},
        {"a burst late in the cycle", 0.0f, {{0.375f, 3}}, true, 0.5f, 100, 3, 0},
        {"... comes when its time is reached", 0.0f, {{0.375f, 3}}, true, 0.5f, 100, 4, 3},
        {"a one-shot emits by rate only during its cycle", 8.0f, {}, false, 0.5f, 100, 16, 4},
        {"never more than the maximum", 10.0f, {{0.0f, 50}}, true, 1.0f, 12, 8, 12},
    };
    for (const Case& c : cases) {
        ParticleSystem* system = System(c.what);
        system->rateOverTime = c.rate;
        system->bursts = c.bursts;
        system->looping = c.looping;
        system->duration = c.duration;
        system->maxParticles = c.maxParticles;
        system->Play();
        Frames(c.frames);
        EXPECT_EQ(system->particleCount(), c.expected) << c.what;
        // Destruction happens at the end of a frame, so one more frame clears this row's system
        // away before the next.
        engine::Destroy(system->gameObject());
        Frames(1);
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetimeAndAOneShotThenStopsPlaying) {
    ParticleSystem* system = System();
    system->looping = false;
    system->duration = 0.25f;
    system->bursts = {{0.0f, 4}};
    system->startLifetime = 0.5f;
    EXPECT_FALSE(system->IsPlaying());
    system->Play();
    Frames(1);  // emitted at age 0
    EXPECT_EQ(system->particleCount(), 4u);
    Frames(3);  // 0.375 s old
    EXPECT_EQ(system->particleCount(), 4u);
    EXPECT_TRUE(system->IsPlaying()) << "its cycle is over, its particles still live";
    EXPECT_FALSE(system->isEmitting());
    // Four steps since emission make 4 * 0.125 = 0.5, equal to the lifetime: a particle dies on
    // reaching it, not after passing it. With nothing left to emit and none alive, playing ends.
    Frames(1);  // 0.5 s old
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticleSystemTest, StopLetsTheLivingParticlesLiveOnClearRemovesThemAndPlayRestartsOnlyWhenNotEmitting) {
    ParticleSystem* system = System();
    system->rateOverTime = 8.0f;  // one a frame
    system->Play();
    Frames(4);
    ASSERT_EQ(system->particleCount(), 4u);

    system->Play();  // already emitting: carries on, no second start
    Frames(1);
    EXPECT_EQ(system->particleCount(), 5u);

    system->Stop();
    // Stop ends playing at once although five particles live on, whereas a one-shot whose cycle
    // runs out counts as playing until its last particle is gone.
    EXPECT_FALSE(system->IsPlaying());
    Frames(2);
    EXPECT_EQ(system->particleCount(), 5u) << "stopped: no more emitted, none taken away";

    system->Clear();
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_FALSE(system->IsPlaying()) << "clearing does not start it";
    system->Play();
    // Clear touches the particles and not the emission, so the next frame still yields 8 * 0.125 =
    // 1.
    system->Clear();
    EXPECT_TRUE(system->IsPlaying()) << "nor stop it";
    Frames(1);
    EXPECT_EQ(system->particleCount(), 1u);

    // A restarted one-shot bursts again.
    ParticleSystem* dust = System("Dust");
    dust->looping = false;
    dust->duration = 0.125f;
    dust->bursts = {{0.0f, 3}};
    dust->Play();
    // The cycle is one frame long, so after two it is over and Play counts as a restart. Clearing
    // removes the old three, so a count of 3 can only come from the new burst.
    Frames(2);
    dust->Clear();
    dust->Play();
    Frames(1);
    EXPECT_EQ(dust->particleCount(), 3u);
}

TEST_F(ParticleSystemTest, LocalParticlesRideWithTheirObjectWorldParticlesStayWhereTheyWereEmitted) {
    ParticleSystem* local = System("Local");
    ParticleSystem* world = System("World");
    world->simulationSpace = engine::ParticleSpace::World;
    for (ParticleSystem* system : {local, world}) {
        system->startSpeed = 0.0f;
        system->bursts = {{0.0f, 1}};
        system->gameObject()->transform().localPosition = {1.0f, 0.0f, 0.0f};
        system->Play();
    }
    Frames(1);
    // The objects move after both particles were emitted at z = 0. The local one is carried along
    // to 10; the world one keeps its place.
    for (ParticleSystem* system : {local, world}) system->gameObject()->transform().localPosition = {1.0f, 0.0f, 10.0f};
    Frames(1);
    ASSERT_EQ(local->particleCount(), 1u);
    ASSERT_EQ(world->particleCount(), 1u);
    EXPECT_EQ(local->WorldPositionOf(local->particles()[0]), glm::vec3(1.0f, 0.0f, 10.0f));
    EXPECT_EQ(world->WorldPositionOf(world->particles()[0]), glm::vec3(1.0f, 0.0f, 0.0f));
}

TEST_F(ParticleSystemTest, StartSpeedSpreadEmitterBoxAndGravityShapeTheMotion) {
    ParticleSystem* fountain = System("Fountain");
    fountain->startSpeed = 2.0f;
    fountain->spreadAngle = 0.0f;
    fountain->emitterSize = {2.0f, 0.0f, 4.0f};
    fountain->gravityModifier = 1.0f;
    fountain->bursts = {{0.0f, 20}};
    fountain->Play();
    // A particle is neither moved nor accelerated in the frame that emits it, so its velocity is
    // exactly startSpeed upwards. Its position is still where the emitter box put it: a size of 2
    // by 0 by 4 around the centre gives x within 1, z within 2 and y = 0.
    Frames(1);
    for (const engine::Particle& p : fountain->particles()) {
        EXPECT_EQ(p.velocity, glm::vec3(0.0f, 2.0f, 0.0f)) << "no spread: straight up";
        EXPECT_LE(std::abs(p.position.x), 1.0f);
        EXPECT_LE(std::abs(p.position.z), 2.0f);
        EXPECT_EQ(p.position.y, 0.0f);
    }
    Frames(1);
    const engine::Particle& first = fountain->particles()[0];
    // The velocity is updated first and then moves the particle: 2 - 9.81 * 0.125 = 0.77375, and
    // 0.77375 * 0.125 is about 0.0967. Moving with the old velocity would give 0.25.
    EXPECT_FLOAT_EQ(first.velocity.y, 2.0f - 9.81f * kStep);
    EXPECT_FLOAT_EQ(first.position.y, (2.0f - 9.81f * kStep) * kStep);

    ParticleSystem* spray = System("Spray");
    spray->startSpeed = 3.0f;
    spray->spreadAngle = 30.0f;
    spray->bursts = {{0.0f, 50}};
    spray->Play();
    Frames(1);
    const float cos30 = std::cos(glm::radians(30.0f));
    bool anyOffAxis = false;
    for (const engine::Particle& p : spray->particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-4f);
        // The velocity's y divided by its length is the cosine of the angle from straight up.
        // Smaller angles have larger cosines, hence at least cos 30, about 0.866.
        EXPECT_GE(p.velocity.y / 3.0f, cos30 - 1e-4f) << "within 30 degrees of up";
        anyOffAxis = anyOffAxis || p.velocity.y < 2.99f;
    }
    EXPECT_TRUE(anyOffAxis);
}

// What a seeded engine's particles look like after a second of a spraying, looping system.
std::vector<glm::vec3> SprayAfterASecond(uint32_t seed) {
    // The seed is part of the configuration, so each run builds its own engine. The positions are
    // copied out before that engine is destroyed on return.
    engine::EngineConfig config;
    config.fixedDeltaTime = kStep;
    config.seed = seed;
    engine::Engine engine(config);
    auto* system = GameObject::Create("Spray")->AddComponent<ParticleSystem>();
    system->rateOverTime = 20.0f;
    system->spreadAngle = 90.0f;
    system->emitterSize = glm::vec3(1.0f);
    system->startSpeed = 2.0f;
    system->Play();
    for (int i = 0; i < 8; ++i) engine.Frame();
    std::vector<glm::vec3> positions;
    for (const engine::Particle& p : system->particles()) positions.push_back(p.position);
    return positions;
}

TEST(ParticleSystemRepeat, ASeededRunRepeatsExactlyAndAnotherSeedDiffers) {
    const auto first = SprayAfterASecond(99u);
    // 20 a second for 8 * 0.125 = 1 s. The check also rules out two empty lists comparing equal
    // below.
    ASSERT_EQ(first.size(), 20u);
    EXPECT_EQ(SprayAfterASecond(99u), first);
    EXPECT_NE(SprayAfterASecond(100u), first);
}

// The race's own random numbers (the computer opponents' choices) must not depend on how many
// sparks are on screen: a seeded engine draws the same numbers with and without a spraying system.
TEST(ParticleSystemRepeat, SparksLeaveTheEnginesRandomNumbersAlone) {
    auto drawAfterASecond = [](bool withSpray) {
        engine::EngineConfig config;
        config.fixedDeltaTime = kStep;
        config.seed = 7u;
        engine::Engine engine(config);
        if (withSpray) {
            auto* system = GameObject::Create("Spray")->AddComponent<ParticleSystem>();
            system->rateOverTime = 40.0f;
            system->Play();
        }
        for (int i = 0; i < 8; ++i) engine.Frame();
        // One draw is enough: had the spray used the engine's generator, the sequence would have
        // moved on and this number would differ.
        return engine::Random::value();
    };
    EXPECT_EQ(drawAfterASecond(true), drawAfterASecond(false));
}

TEST_F(ParticleSystemTest, OnlyEnabledSystemsOnActiveObjectsAreSimulatedAndPlayOnAwakeStartsOnEnable) {
    ParticleSystem* system = System();
    system->rateOverTime = 8.0f;
    system->Play();
    Frames(2);
    system->gameObject()->SetActive(false);
    Frames(3);
    // Three active frames would have added three particles. The system is frozen while inactive
    // and, once active again, goes on from 2 to 3 without another Play.
    EXPECT_EQ(system->particleCount(), 2u);
    system->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(system->particleCount(), 3u);

    GameObject* later = GameObject::Create("Later");
    // Inactive first, because on an active object AddComponent would enable the component before
    // playOnAwake could be set.
    later->SetActive(false);
    auto* awake = later->AddComponent<ParticleSystem>();
    awake->playOnAwake = true;
    EXPECT_FALSE(awake->IsPlaying());
    later->SetActive(true);
    EXPECT_TRUE(awake->IsPlaying());
}

}  // namespace
