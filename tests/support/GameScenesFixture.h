#pragma once
// The shipped scenes in a headless engine of a test's own: the game's singletons reset, a data
// directory of the test case's own, every scene registered. The boot scene waits for the save
// file, which is read on a worker thread, so FramesUntil gives it real time (never for ever).
// For races the test plays the lobby: it hands the match controller assignments of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
#include "shared/match/LevelType.h"
#include "shared/net/LobbyMessages.h"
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

    // Boots into the menu scene once the save file has been read.
    void BootToMenu() {
        engine_->LoadScene(content::kBootScene);
        ASSERT_TRUE(FramesUntil([] {
            auto* manager = rampion::StorageManager::Instance();
            return manager && manager->FirstRestoreDone();
        }));
        Frames(30);
    }

    // The test plays the lobby from here on: neither the offline simulator (nor, with
    // `lobbyToo`, the lobby client) answers a request with a race of its own.
    static void TakeOverTheLobby(bool lobbyToo = false) {
        engine::Destroy(engine::Find("Server Simulator")->GetComponent<rampion::ServerSimulator>());
        if (!lobbyToo) return;
        for (engine::Component* lobby : engine::Find("Server Communication")->GetComponents<engine::Component>())
            engine::Destroy(lobby);
    }

    static rampion::PlayerProperties Runner(int32_t index, const char* type, const char* outfit = "Outfit 1",
                                            std::string nickname = "") {
        rampion::PlayerProperties player;
        player.type = type;
        player.outfit = outfit;
        player.nickname = nickname.empty() ? "Runner " + std::to_string(index) : std::move(nickname);
        player.index = index;
        return player;
    }

    // A match assignment as a lobby sends it, on fixed seeds; `probability` 0 keeps the
    // record's own obstacle and collectible chances.
    struct Race {
        std::string id = "test";
        std::string level = "Wildwest";
        int32_t seed1 = 3;
        int32_t seed2 = 5;
        int32_t tileCount = 40;
        int32_t probability = 0;
        int32_t myIndex = 0;
        std::vector<rampion::PlayerProperties> players{};
        std::string host{};
        std::string port{};
    };
    static std::shared_ptr<const rampion::JoinMatchMessage> Assignment(const Race& race) {
        auto assignment = std::make_shared<rampion::JoinMatchMessage>();
        assignment->id = race.id;
        assignment->host = race.host;
        assignment->port = race.port;
        // Nine bytes: two seeds and a key length of 5.
        assignment->secret = "AQIDBP////8F";
        rampion::LevelProperties level;
        level.type = rampion::LevelType::GetServerType(race.level);
        level.seed1 = race.seed1;
        level.seed2 = race.seed2;
        if (race.probability > 0) level.obstacleProbability = level.collectibleProbability = race.probability;
        level.tileCount = race.tileCount;
        level.maxHeightLevel = 50;
        assignment->levelProperties = level;
        assignment->myIndex = race.myIndex;
        assignment->players = race.players;
        assignment->updateInterval = 50;
        return assignment;
    }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
