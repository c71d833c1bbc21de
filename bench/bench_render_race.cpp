// Frames per second of a four-runner race drawn at 1280x720 in a window on Mesa's software
// renderer (an offscreen SDL window, the OpenGL backend), next to the same window doing nothing
// but clear and swap: the second is the ceiling the driver and the buffer swap leave, the first
// what the game's frame (logic, extraction, drawing, swap) reaches under it. Goal: 60 frames a
// second for the race.
//
// An offscreen window's swap shows nothing, and the software renderer then draws only when it must
// (a read of the picture, a full command buffer): each frame here ends with glFinish, so that
// every frame is drawn whole, as a swap to a display would have it.
//
// The race is the boot scene's random race after the tutorial (three opponents), on a fixed step
// and seed, with the autoplay bot at the local runner; the window runs unpaced because nobody
// sees it. Measured from the race's start, so that the countdown's still frames do not count.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "game/track/TileController.h"
#include "support/RaceBench.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Safety net: no stage before the race may take longer than this many frames.
constexpr long kMaxSetupFrames = 10000;

// One window for both measurements, opened on first use; null when no GL 3.3 context can be made.
engine::SdlWindowSystem* Window() {
    static std::unique_ptr<engine::SdlWindowSystem> window = [] {
        // Software GL in a window nobody sees, unless the one who runs it says otherwise.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        engine::log::SetConsoleEnabled(false);
        auto opened = std::make_unique<engine::SdlWindowSystem>();
        if (!opened->Open("Rampion Run benchmark", kWidth, kHeight)) opened.reset();
        return opened;
    }();
    return window.get();
}

std::string RendererName() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unnamed renderer";
}

// Frames per second of wall time since `begin`: the software renderer draws on threads of its own,
// so the main thread's processor time would flatter it.
double FramesPerSecond(const benchmark::State& state, std::chrono::steady_clock::time_point begin) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return seconds > 0.0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
}

void BM_ClearAndSwapOnly(benchmark::State& state) {
    engine::SdlWindowSystem* window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.53f, 0.75f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window->window());
        glFinish();
    }
    state.counters["fps"] = FramesPerSecond(state, begin);
    state.SetLabel(RendererName());
}

void BM_FourRunnerRace(benchmark::State& state) {
    engine::SdlWindowSystem* window = Window();
    if (!window) {
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return;
    }
    const bench_support::FreshGameState fresh("rampion-bench-render-race");
    int runners = 0;
    int batches = 0;
    double fps = 0.0;
    {
        engine::EngineConfig config;
        config.headless = false;
        config.fixedDeltaTime = 1.0f / 60.0f;
        config.seed = 7u;
        engine::Engine engine(config);
        engine.AddSystem(window);
        engine::RegisterInputBackends(engine);
        engine::InputService::Of(engine);
        engine::RegisterRenderBackends(engine);
        if (!engine::RenderServer::Of(engine).usable()) {
            state.SkipWithError("the OpenGL renderer could not start");
            engine.RemoveSystem(window);
            return;
        }
        engine::RenderSystem::Of(engine);
        bench_support::BootPastTheTutorial(engine, kMaxSetupFrames);
        const auto racing = [&engine] {
            const rampion::TileController* track = engine.FindObjectOfType<rampion::TileController>();
            return track != nullptr && track->scrollTiles && !track->Finished();
        };
        for (long f = 0; f < kMaxSetupFrames && !racing(); ++f) engine.Frame();
        if (!racing()) {
            state.SkipWithError("the race did not start");
        } else {
            const auto begin = std::chrono::steady_clock::now();
            for (auto _ : state) {
                engine.Frame();
                glFinish();
            }
            fps = FramesPerSecond(state, begin);
        }
        runners = bench_support::RunnersInMatch();
        // What the last frame handed to the renderer, for the report.
        const engine::DrawingSurface surface = engine::RenderServer::Of(engine).surface();
        batches = static_cast<int>(engine::RenderSystem::Of(engine).Extract(surface).batches.size());
        if (const engine::Scene* scene = engine.activeScene()) state.SetLabel(scene->name() + " on " + RendererName());
        engine.RemoveSystem(window);
    }
    state.counters["fps"] = fps;
    state.counters["runners"] = runners;
    state.counters["batches"] = batches;
}

}  // namespace

// Clear-only first: the window's ceiling, then the race in the same window. 1200 frames are
// 20 s of race at 60 frames a second.
BENCHMARK(BM_ClearAndSwapOnly)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();
BENCHMARK(BM_FourRunnerRace)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();
BENCHMARK_MAIN();
