// Cost of the headless frame loop: 10,000 frames of a scene with 1,000 updated components.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {

struct Spinner : engine::ComponentOf<Spinner> {
    float angle = 0.0f;
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

void BM_HeadlessFrames(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    const int components = static_cast<int>(state.range(0));
    const int frames = 10000;
    double total = 0.0;
    for (auto _ : state) {
        // A new engine and a new scene for every iteration, both built before the clock starts, so
        // neither the set-up nor the teardown enters the measured time.
        engine::Engine engine;
        auto* root = engine::GameObject::Create("Root");
        for (int i = 0; i < components; ++i)
            engine::GameObject::Create("Spinner " + std::to_string(i), root)->AddComponent<Spinner>();
        const auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) engine.Frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // The total covers all iterations, so it is divided by every frame run: three iterations make
    // 30,000 frames, and a total of 0.3 s would be 10 us per frame.
    state.counters["us_per_frame"] = total * 1e6 / (static_cast<double>(frames) * static_cast<double>(state.iterations()));
}

}  // namespace

// Manual time makes the library use the value given to SetIterationTime.
BENCHMARK(BM_HeadlessFrames)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_MAIN();
