// A whole offline race of four runners, headless, as fast as the frames go: the boot scene's
// simulator answers the start request with a random roster (the tutorial is over), the level
// loads, and the race runs from the countdown to the finished screen. Measured: the frames from
// the level's arrival to the finished screen, as simulated frames per second of wall time. When
// the game has its autoplay bot, the bot plays the local runner, as in `rampion-run --autoplay`.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/scene/Engine.h"
#include "support/RaceBench.h"

namespace {

// Safety nets: no stage of the run may take longer than these many frames.
constexpr long kMaxBootFrames = 10000;
constexpr long kMaxRaceFrames = 60L * 900;

void BM_OfflineRaceOfFourRunners(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    long raceFrames = 0;
    double raceSeconds = 0.0;
    int runners = 0;
    for (auto _ : state) {
        const bench_support::FreshGameState fresh("rampion-bench-offline-race");
        {
            engine::EngineConfig config;
            config.seed = 7u;
            engine::Engine engine(config);
            // As a bot or a server runs it: nobody looks at the pictures.
            if (auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine)))
                null->SetWantsFrames(false);
            bench_support::BootPastTheTutorial(engine, kMaxBootFrames);
            const auto levelLoaded = [&engine] {
                const engine::Scene* scene = engine.activeScene();
                return scene != nullptr && scene->name() != content::kMenuScene && scene->name() != content::kBootScene;
            };
            for (long f = 0; f < kMaxBootFrames && !levelLoaded(); ++f) engine.Frame();

            const content::autoplay::MenuDriver* driver = content::FindMenuDriver();
            const long first = static_cast<long>(engine.time().frameCount);
            const auto begin = std::chrono::steady_clock::now();
            for (long f = 0; f < kMaxRaceFrames && driver->racesFinished() == 0; ++f) engine.Frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            state.SetIterationTime(seconds);
            raceFrames += static_cast<long>(engine.time().frameCount) - first;
            raceSeconds += seconds;
            if (driver->racesFinished() == 0) state.SkipWithError("the race did not finish");
            runners = bench_support::RunnersInMatch();
        }
    }
    state.counters["runners"] = runners;
    state.counters["autoplay"] = 1;
    state.counters["frames_per_race"] = static_cast<double>(raceFrames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = static_cast<double>(raceFrames) / raceSeconds;
    state.counters["us_per_frame"] = raceSeconds * 1e6 / static_cast<double>(raceFrames);
}

}  // namespace

BENCHMARK(BM_OfflineRaceOfFourRunners)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_MAIN();
