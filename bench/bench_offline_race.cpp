// A whole offline race of four runners, headless, as fast as the frames go: the boot scene's
// simulator answers the start request with a random roster (the tutorial is over), the level
// loads, and the race runs from the countdown to the finished screen. Measured: the frames from
// the level's arrival to the finished screen, as simulated frames per second of wall time. When
// the game has its autoplay bot, the bot plays the local runner, as in `rampion-run --autoplay`.
//
// The interface's share of that frame is the difference between the same seeded race with the
// race canvas and without it (canvas and screen controller taken out as the level arrives; the
// race itself does not depend on them, the canvas only displays). Twice over: as a bot runs it
// (nobody looks, the null renderer builds no frames) and as a window would (the null renderer
// asks for every frame, so the overlay lays out the canvas and builds its texts each frame).
// A machine whose other cores are busy runs slower from one minute to the next by more than the
// interface costs, so BM_RaceCanvasShare races with and without the canvas in pairs, back to
// back, and reports the median of the pairs' shares.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

struct RaceRun {
    long frames = 0;
    double seconds = 0.0;
    int runners = 0;
    bool finished = false;
    double microsecondsPerFrame() const { return frames > 0 ? seconds * 1e6 / static_cast<double>(frames) : 0.0; }
};

RaceRun RunOneRace(bool buildsFrames, bool withCanvas) {
    RaceRun run;
    const bench_support::FreshGameState fresh("rampion-bench-offline-race");
    engine::EngineConfig config;
    config.seed = 7u;
    engine::Engine engine(config);
    // As a bot or a server runs it, nobody looking at the pictures; or as a window would.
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
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    run.frames = static_cast<long>(engine.time().frameCount) - first;
    run.finished = driver->racesFinished() > 0;
    run.runners = bench_support::RunnersInMatch();
    return run;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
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
        const RaceRun run = RunOneRace(buildsFrames, withCanvas);
        state.SetIterationTime(run.seconds);
        raceFrames += run.frames;
        raceSeconds += run.seconds;
        runners = run.runners;
        if (!run.finished) state.SkipWithError("the race did not finish");
    }
    state.counters["runners"] = runners;
    state.counters["autoplay"] = 1;
    state.counters["frames_built"] = buildsFrames ? 1 : 0;
    state.counters["race_canvas"] = withCanvas ? 1 : 0;
    state.counters["frames_per_race"] = static_cast<double>(raceFrames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = static_cast<double>(raceFrames) / raceSeconds;
    state.counters["us_per_frame"] = raceSeconds * 1e6 / static_cast<double>(raceFrames);
}

// range(0): 1 when the null renderer builds frames. Each iteration is a pair of races, one with
// the canvas and one without, in turns first, so that a drift of the machine's speed over the
// run weighs on both alike.
void BM_RaceCanvasShare(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    const bool buildsFrames = state.range(0) != 0;
    std::vector<double> with, without, shares;
    bool canvasFirst = true;
    for (auto _ : state) {
        RaceRun withRun, withoutRun;
        if (canvasFirst) {
            withRun = RunOneRace(buildsFrames, true);
            withoutRun = RunOneRace(buildsFrames, false);
        } else {
            withoutRun = RunOneRace(buildsFrames, false);
            withRun = RunOneRace(buildsFrames, true);
        }
        canvasFirst = !canvasFirst;
        state.SetIterationTime(withRun.seconds + withoutRun.seconds);
        if (!withRun.finished || !withoutRun.finished) state.SkipWithError("the race did not finish");
        with.push_back(withRun.microsecondsPerFrame());
        without.push_back(withoutRun.microsecondsPerFrame());
        shares.push_back(100.0 * (with.back() - without.back()) / with.back());
    }
    state.counters["frames_built"] = buildsFrames ? 1 : 0;
    state.counters["us_per_frame_with_canvas"] = Median(with);
    state.counters["us_per_frame_without"] = Median(without);
    state.counters["canvas_share_percent"] = Median(shares);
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
BENCHMARK(BM_RaceCanvasShare)
    ->ArgName("frames")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12)
    ->UseManualTime();
BENCHMARK_MAIN();
