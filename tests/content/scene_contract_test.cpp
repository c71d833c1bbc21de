#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/track/TileController.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "engine/platform/Platform.h"
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Every shipped scene loads through the scene controller and runs for a while without a single
// failed lookup: the object names the game looks up are a contract with the scenes.
class SceneContractTest : public ::testing::Test {
protected:
    SceneContractTest() {
        engine::log::SetConsoleEnabled(false);
        ResetSingletons();
        const std::string dataDir = std::string(RR_TEST_BINARY_DIR) + "/test-data/scene-contract";
        std::filesystem::remove_all(dataDir);
        engine::Platform::SetDataDirectory(dataDir);
        engine_ = std::make_unique<engine::Engine>();
        content::RegisterScenes(*engine_);
    }
    ~SceneContractTest() override {
        engine_.reset();
        engine::Platform::SetDataDirectory("");
        ResetSingletons();
    }
    static void ResetSingletons() {
        rampion::SceneController::ResetForTests();
        rampion::GameController::ResetForTests();
        rampion::StorageManager::ResetForTests();
        rampion::StorageController::ResetForTests();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame();
    }
    // The save file is read on a worker thread: give it real time, but never wait forever.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 10000 && !done(); ++i) {
            engine_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void ExpectNoFailedLookups(const engine::LogCapture& capture, const std::string& where) {
        for (const auto& entry : capture.Entries()) {
            EXPECT_EQ(entry.text.find("not found"), std::string::npos) << where << ": " << entry.text;
            EXPECT_NE(entry.level, engine::LogLevel::Error) << where << ": " << entry.text;
        }
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SceneContractTest, BootMenuAndEveryLevelLoadAndRunCleanly) {
    engine::LogCapture capture;
    engine_->LoadScene(content::kBootScene);
    ASSERT_TRUE(FramesUntil([] {
        auto* manager = rampion::StorageManager::Instance();
        return manager && manager->FirstRestoreDone();
    }));
    Frames(30);
    ASSERT_NE(engine_->activeScene(), nullptr);
    EXPECT_EQ(engine_->activeScene()->name(), content::kMenuScene);
    for (const char* survivor : {"Game Controller", "Scene Controller", "Storage", "Server Communication", "Server Simulator"})
        EXPECT_NE(engine::Find(survivor), nullptr) << survivor;
    ExpectNoFailedLookups(capture, content::kMenuScene);

    for (const std::string& level : content::LevelSceneNames()) {
        capture.Clear();
        rampion::NotificationCenter::Publish(rampion::LoadSceneEvent(level));
        Frames(60);
        ASSERT_EQ(engine_->activeScene()->name(), level);
        EXPECT_EQ(rampion::SceneController::Instance()->currentScene(), level);
        // The level's track was generated in full from the match controller's settings.
        engine::GameObject* track = engine::Find("Tile Controller");
        ASSERT_NE(track, nullptr) << level;
        auto* tiles = track->GetComponent<rampion::TileController>();
        ASSERT_NE(tiles, nullptr);
        ASSERT_NE(tiles->Plan(), nullptr);
        EXPECT_EQ(tiles->tileList.size(),
                  static_cast<size_t>(rampion::GameController::Instance()->tileCount + 1)) << level;
        EXPECT_FALSE(capture.Contains("No suitable tile found")) << level;
        ExpectNoFailedLookups(capture, level);
    }
}

}  // namespace
