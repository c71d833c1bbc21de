// Cost of the particles in a race-like frame, headless: a shower of rain over the track (world
// space, a few hundred streaks) and a number of coins glittering on moving tiles (local space,
// a few particles each), stepped and handed to the null renderer every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"

namespace {

struct Scroll : engine::ComponentOf<Scroll> {
    void Update() override {
        glm::vec3& p = transform().localPosition;
        p.z -= 20.0f * engine::Time::deltaTime();
        if (p.z < -30.0f) p.z += 120.0f;
    }
};

void BuildScene(int coins) {
    auto* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    auto* rain = engine::GameObject::Create("Rain")->AddComponent<engine::ParticleSystem>();
    rain->simulationSpace = engine::ParticleSpace::World;
    rain->rateOverTime = 240.0f;
    rain->maxParticles = 260;
    rain->startLifetime = 0.75f;
    rain->startSpeed = 13.0f;
    rain->emitterSize = {14.0f, 0.0f, 34.0f};
    rain->lengthScale = 0.05f;
    rain->Play();
    for (int i = 0; i < coins; ++i) {
        auto* coin = engine::GameObject::Create("Coin " + std::to_string(i));
        coin->transform().localPosition = {static_cast<float>(i % 3) * 3.0f - 3.0f, 1.0f, static_cast<float>(i)};
        coin->AddComponent<Scroll>();
        auto* shine = engine::GameObject::Create("Shine", coin)->AddComponent<engine::ParticleSystem>();
        shine->rateOverTime = 3.0f;
        shine->maxParticles = 8;
        shine->startLifetime = 0.6f;
        shine->spreadAngle = 180.0f;
        shine->emitterSize = glm::vec3(0.7f);
        shine->Play();
    }
}

void BM_ParticleFrame(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.seed = 1u;
    engine::Engine engine(config);
    engine::RenderSystem::Of(engine);
    BuildScene(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) engine.Frame();  // rain and glitter at their steady counts
    for (auto _ : state) engine.Frame();
    auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine));
    state.counters["particles"] = static_cast<double>(null ? null->lastFrame().particles.size() : 0);
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
