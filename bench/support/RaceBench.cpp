/*
 * Gives a benchmark a repeatable start by replacing process-wide state: the platform's data
 * directory and the game's singletons. A FreshGameState has to be alive before the boot begins and
 * outlive the race, since both ends of its life reset those singletons. Booting then runs engine
 * frames until the save has been read, after which the match can be asked for its size.
 */
#include "support/RaceBench.h"

#include <chrono>

#include "content/Scenes.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"

namespace bench_support {
namespace {

void ResetSingletons() {
    rampion::SceneController::ResetForTests();
    rampion::GameController::ResetForTests();
    rampion::ServerSimulator::ResetForTests();
    rampion::StorageManager::ResetForTests();
    rampion::StorageController::ResetForTests();
}

}  // namespace

FreshGameState::FreshGameState(const std::string& folderName)
    : dataDir_(std::filesystem::temp_directory_path() / folderName) {
    // Clears what a run that never reached its destructor left behind; unlike the removal there,
    // this one throws on failure.
    std::filesystem::remove_all(dataDir_);
    engine::Platform::SetDataDirectory(dataDir_.string());
    ResetSingletons();
}

FreshGameState::~FreshGameState() {
    ResetSingletons();
    engine::Platform::SetDataDirectory("");
    std::error_code ignored;  // a destructor must not throw; a leftover folder is harmless
    std::filesystem::remove_all(dataDir_, ignored);
}

void BootPastTheTutorial(engine::Engine& engine, long maxFrames) {
    content::BootOptions options;
    // A start seven seconds after the clock's epoch is the same in every run.
    options.engineClockOrigin = std::chrono::system_clock::time_point(std::chrono::seconds(7));
    // One race, then the finished screen stays: frames past the finish still draw the scene.
    options.driver = content::BootOptions::Driver{1, false, {}};
    options.localRunnerSpawned = [](engine::GameObject& runner) { rampion::AttachAutoplayBot(runner); };
    // The options are moved away here, so they must be complete by now.
    content::RegisterScenes(engine, std::move(options));
    engine.LoadScene(content::kBootScene);
    for (long f = 0; f < maxFrames; ++f) {
        engine.Frame();
        // Fetched again after each frame, because the instance may not exist during the first
        // ones.
        const rampion::StorageManager* storage = rampion::StorageManager::Instance();
        if (storage != nullptr && storage->FirstRestoreDone()) break;
    }
    // Reached also when maxFrames runs out before the restore is done; nothing reports that case.
    rampion::GameController::DefaultGameDataSource()().LevelFinishedCount = 3;
}

int RunnersInMatch() {
    const auto match = rampion::GameController::Instance()->JoinMatch();
    return match ? static_cast<int>(match->players.size()) : 0;
}

}  // namespace bench_support
