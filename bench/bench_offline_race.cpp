// A whole offline race of four runners, headless, as fast as the frames go: the boot scene's
// simulator answers the start request with a random roster (the tutorial is over), the level
// loads, and the race runs from the countdown to the finished screen. Measured: the frames from
// the level's arrival to the finished screen, as simulated frames per second of wall time. When
// the game has its autoplay bot, the bot plays the local runner, as in `rampion-run --autoplay`.
//
// The interface's share of that frame is the difference between the same seeded race with the
// race canvas and without it (canvas and screen controller taken out as the level arrives; the
// race itself is the same, frame for frame, since the canvas only displays). Twice over: as a bot
// runs it (nobody looks, the null renderer builds no frames) and as a window would (the null
// renderer asks for every frame, so the overlay lays out the canvas and its texts each frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/Scenes.h"
#include "content/ui/RaceCanvas.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "support/RaceBench.h"

namespace {

// Safety nets: no stage of the run may take longer than these many frames.
constexpr long kMaxBootFrames = 10000;
constexpr long kMaxRaceFrames = 60L * 900;

// Out of the level just loaded: the canvas first, so that nothing of it draws in the frame its
// destruction waits for.
void LeaveTheRaceCanvasOut() {
    for (const char* name : {content::ui::kRaceCanvasObject, content::ui::kUiControllerObject}) {
        if (engine::GameObject* object = engine::Find(name)) {
            object->SetActive(false);
            engine::Destroy(object);
        }
    }
}

// range(0): 1 when the null renderer builds frames; range(1): 1 with the race canvas.
void BM_OfflineRaceOfFourRunners(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    const bool buildsFrames = state.range(0) != 0;
    const bool withCanvas = state.range(1) != 0;
    long raceFrames = 0;
    double raceSeconds = 0.0;
    int runners = 0;
    for (auto _ : state) {
        const bench_support::FreshGameState fresh("rampion-bench-offline-race");
        {
            engine::EngineConfig config;
            config.seed = 7u;
            engine::Engine engine(config);
            // As a bot or a server runs it: nobody looks at the pictures; or as a window would.
            if (auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine)))
                null->SetWantsFrames(buildsFrames);
            bench_support::BootPastTheTutorial(engine, kMaxBootFrames);
            const auto levelLoaded = [&engine] {
                const engine::Scene* scene = engine.activeScene();
                return scene != nullptr && scene->name() != content::kMenuScene && scene->name() != content::kBootScene;
            };
            for (long f = 0; f < kMaxBootFrames && !levelLoaded(); ++f) engine.Frame();
            if (!withCanvas) LeaveTheRaceCanvasOut();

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
    state.counters["frames_built"] = buildsFrames ? 1 : 0;
    state.counters["race_canvas"] = withCanvas ? 1 : 0;
    state.counters["frames_per_race"] = static_cast<double>(raceFrames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = static_cast<double>(raceFrames) / raceSeconds;
    state.counters["us_per_frame"] = raceSeconds * 1e6 / static_cast<double>(raceFrames);
}

}  // namespace

BENCHMARK(BM_OfflineRaceOfFourRunners)
    ->ArgNames({"frames", "canvas"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK_MAIN();
