// A whole offline race of four runners, headless, as fast as the frames go: the boot scene's
// simulator answers the start request with a random roster (the tutorial is over), the level
// loads, and the race runs from the countdown to the finished screen. Measured: the frames from
// the level's arrival to the finished screen, as simulated frames per second of wall time. When
// the game has its autoplay bot, the bot plays the local runner, as in `rampion-run --autoplay`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/net/LobbyMessages.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/GameData.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/autoplay/AutoplayBot.h"

namespace {

void ResetSingletons() {
    rampion::SceneController::ResetForTests();
    rampion::GameController::ResetForTests();
    rampion::ServerSimulator::ResetForTests();
    rampion::StorageManager::ResetForTests();
    rampion::StorageController::ResetForTests();
}

// Safety nets: no stage of the run may take longer than these many frames.
constexpr long kMaxBootFrames = 10000;
constexpr long kMaxRaceFrames = 60L * 900;

void BM_OfflineRaceOfFourRunners(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    const std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "rampion-bench-offline-race";
    long raceFrames = 0;
    double raceSeconds = 0.0;
    int runners = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        engine::Platform::SetDataDirectory(dataDir.string());
        ResetSingletons();
        {
            engine::EngineConfig config;
            config.seed = 7u;
            engine::Engine engine(config);
            content::BootOptions options;
            options.engineClockOrigin = std::chrono::system_clock::time_point(std::chrono::seconds(7));
            options.driver = content::BootOptions::Driver{1, false, {}};
            options.localRunnerSpawned = [](engine::GameObject& runner) { rampion::AttachAutoplayBot(runner); };
            content::RegisterScenes(engine, std::move(options));
            engine.LoadScene(content::kBootScene);
            for (long f = 0; f < kMaxBootFrames; ++f) {
                engine.Frame();
                const rampion::StorageManager* storage = rampion::StorageManager::Instance();
                if (storage != nullptr && storage->FirstRestoreDone()) break;
            }
            // Past the tutorial: a random level against the shipped three opponents.
            rampion::GameController::DefaultGameDataSource()().LevelFinishedCount = 3;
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
            if (const auto match = rampion::GameController::Instance()->JoinMatch())
                runners = static_cast<int>(match->players.size());
        }
        ResetSingletons();
    }
    engine::Platform::SetDataDirectory("");
    std::filesystem::remove_all(dataDir);
    state.counters["runners"] = runners;
    state.counters["autoplay"] = 1;
    state.counters["frames_per_race"] = static_cast<double>(raceFrames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = static_cast<double>(raceFrames) / raceSeconds;
    state.counters["us_per_frame"] = raceSeconds * 1e6 / static_cast<double>(raceFrames);
}

}  // namespace

BENCHMARK(BM_OfflineRaceOfFourRunners)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_MAIN();
