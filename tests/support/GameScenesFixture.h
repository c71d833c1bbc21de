#pragma once
// The shipped scenes in a headless engine of a test's own: the game's singletons reset, a data
// directory of the test case's own, every scene registered. The boot scene waits for the save
// file, which is read on a worker thread, so FramesUntil gives it real time (never for ever).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/PlayerController.h"
#include "support/TestDataDir.h"

namespace testing_support {

class GameScenesTest : public ::testing::Test {
protected:
    explicit GameScenesTest(const std::string& area) {
        engine::log::SetConsoleEnabled(false);
        ResetSingletons();
        const std::string dataDir = TestDataDir(area);
        std::filesystem::remove_all(dataDir);
        engine::Platform::SetDataDirectory(dataDir);
        engine_ = std::make_unique<engine::Engine>();
        content::RegisterScenes(*engine_);
    }
    ~GameScenesTest() override {
        engine_.reset();
        // A hook a test set must not outlive what it refers to.
        rampion::RunnerHooks::Current().localRunnerSpawned = nullptr;
        engine::Platform::SetDataDirectory("");
        ResetSingletons();
    }
    static void ResetSingletons() {
        rampion::SceneController::ResetForTests();
        rampion::GameController::ResetForTests();
        rampion::StorageManager::ResetForTests();
        rampion::StorageController::ResetForTests();
        rampion::ServerSimulator::ResetForTests();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            engine_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
