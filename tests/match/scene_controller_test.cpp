/*
 * Runs SceneController inside a real engine, one explicit Frame() at a time, and compares the
 * frame in which a scene's object first appears with the frames that the bus messages carry. The
 * "Boot" scene creates the controller, which then loads "Menue"; a later request reaches it
 * through NotificationCenter. The controller is reached through a static Instance(), so its state
 * is reset before an engine is built and again after that engine is gone. The last test uses the
 * same frame stepping for the camera setup components.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/SceneController.h"
#include "game/match/SceneSetup.h"

using namespace rampion;

namespace {

// Watches the scene messages and notes the frame of each.
struct SceneWatcher {
    std::vector<std::pair<long, float>> loading;
    std::vector<std::pair<long, std::string>> loaded;
    bool levelObjectExistedAtLoaded = false;
    // The bus is given this object's address, so the destructor has to take both handlers off
    // again before the watcher goes out of scope.
    SceneWatcher() {
        NotificationCenter::Subscribe<&SceneWatcher::OnLoading>(this);
        NotificationCenter::Subscribe<&SceneWatcher::OnLoaded>(this);
    }
    ~SceneWatcher() {
        NotificationCenter::Unsubscribe<&SceneWatcher::OnLoading>(this);
        NotificationCenter::Unsubscribe<&SceneWatcher::OnLoaded>(this);
    }
    void OnLoading(const SceneLoadingEvent& e) { loading.emplace_back(engine::Time::frameCount(), e.Progress); }
    void OnLoaded(const SceneLoadedEvent& e) {
        loaded.emplace_back(engine::Time::frameCount(), e.Scene);
        // Looked up inside the callback, so it tells whether the level was there at the moment of
        // the announcement. Each load overwrites it: false after "Menue", true after "Wildwest".
        levelObjectExistedAtLoaded = engine::Find("Level Object") != nullptr;
    }
};

class SceneControllerTest : public ::testing::TestWithParam<int> {
protected:
    SceneControllerTest() {
        engine::log::SetConsoleEnabled(false);
        SceneController::ResetForTests();
        engine::EngineConfig config;
        config.fixedDeltaTime = 1.0f / 60.0f;
        // The test parameter is the length of a load in frames.
        config.sceneLoadFrames = GetParam();
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->RegisterScene("Boot", [](engine::Scene&) {
            auto* boot = engine::GameObject::Create("Scene Controller");
            // Loading "Menue" replaces the boot scene; without this flag the controller would go
            // with it and could not answer the later request.
            boot->AddComponent<SceneController>()->dontDestroyOnLoad = true;
        });
        engine_->RegisterScene("Menue", [](engine::Scene&) { engine::GameObject::Create("Menu Object"); });
        engine_->RegisterScene("Wildwest", [](engine::Scene&) { engine::GameObject::Create("Level Object"); });
    }
    ~SceneControllerTest() override {
        // The engine goes first and takes the controller with it, so the static state is cleared
        // after its last user.
        engine_.reset();
        SceneController::ResetForTests();
    }
    // Runs frames until the operation that is watched completes; returns the frame of completion.
    long FrameOfCompletion(const std::string& scene) {
        // The bound turns a load that never finishes into -1, which the caller can assert on,
        // instead of a hang.
        for (int i = 0; i < 50; ++i) {
            engine_->Frame();
            if (engine::Find(scene == "Menue" ? "Menu Object" : "Level Object")) return engine_->time().frameCount;
        }
        return -1;
    }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_P(SceneControllerTest, LoadedIsAnnouncedTwoFrameEndsAfterCompletion) {
    SceneWatcher watcher;
    engine_->LoadScene("Boot");
    const long menuDone = FrameOfCompletion("Menue");
    ASSERT_GT(menuDone, 0);
    // One more frame would do for the message; the others would expose a second announcement.
    for (int i = 0; i < 3; ++i) engine_->Frame();
    ASSERT_EQ(watcher.loaded.size(), 1u);
    // If the menu object appears in frame 5, the message must carry frame 6: the end of frame 5 is
    // the first frame end, that of frame 6 the second.
    EXPECT_EQ(watcher.loaded[0], std::make_pair(menuDone + 1, std::string("Menue")));
    EXPECT_EQ(SceneController::Instance()->currentScene(), "Menue");

    // A request through the bus replaces the menu; the controller itself survives.
    watcher.loading.clear();
    NotificationCenter::Publish(LoadSceneEvent("Wildwest"));
    const long levelDone = FrameOfCompletion("Wildwest");
    for (int i = 0; i < 3; ++i) engine_->Frame();
    ASSERT_EQ(watcher.loaded.size(), 2u);
    EXPECT_EQ(watcher.loaded[1].first, levelDone + 1);
    EXPECT_TRUE(watcher.levelObjectExistedAtLoaded);
    EXPECT_EQ(engine::Find("Menu Object"), nullptr);
    ASSERT_FALSE(watcher.loading.empty());
    for (auto& [frame, progress] : watcher.loading) {
        EXPECT_LT(frame, levelDone);  // never in the frame of completion or later
        EXPECT_LT(progress, 1.0f);
    }
    if (GetParam() == 1) {
        EXPECT_EQ(watcher.loading.size(), 1u);  // completes within one frame
    }
}

// Each TEST_P runs twice, with a load that completes in one frame and one that is spread over
// four.
INSTANTIATE_TEST_SUITE_P(LoadLengths, SceneControllerTest, ::testing::Values(1, 4));

TEST(SceneControllerGate, FirstLoadWaitsForTheGate) {
    engine::log::SetConsoleEnabled(false);
    SceneController::ResetForTests();
    {
        engine::Engine engine;
        // The gate captures this by reference, so setting it later opens the gate of a controller
        // that already exists.
        bool open = false;
        engine.RegisterScene("Boot", [&](engine::Scene&) {
            auto* controller = engine::GameObject::Create("Scene Controller")->AddComponent<SceneController>();
            controller->startGate = [&] { return open; };
        });
        engine.RegisterScene("Menue", [](engine::Scene&) { engine::GameObject::Create("Menu Object"); });
        engine.LoadScene("Boot");
        // Ten frames are enough once the gate is open, so twenty with it shut show a load held
        // back rather than a slow one.
        for (int i = 0; i < 20; ++i) engine.Frame();
        EXPECT_EQ(engine::Find("Menu Object"), nullptr);
        open = true;
        for (int i = 0; i < 10; ++i) engine.Frame();
        EXPECT_NE(engine::Find("Menu Object"), nullptr);
    }
    SceneController::ResetForTests();
}

TEST(SceneSetup, CameraAdjustments) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    auto* post = cameraObject->AddComponent<engine::PostProcessingBehaviour>();
    auto* setup = engine::GameObject::Create("Setup")->AddComponent<MutliPlatformController>();
    // Both references are set before the first frame runs, because the components do their work
    // during it.
    setup->gameCamera = camera;
    setup->postProcessingBehaviour = post;
    engine::GameObject::Create("Depth")->AddComponent<SetCameraDepthTextureMode>()->depthTextureMode =
        engine::DepthTextureMode::DepthNormals;
    engine.Frame();
    EXPECT_FALSE(post->enabled());
    EXPECT_FALSE(camera->allowHDR);
    EXPECT_EQ(camera->depthTextureMode, engine::DepthTextureMode::DepthNormals);

    // Without a post-processing component nothing changes.
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Camera>();
    // Only the camera is given here, so the HDR switch seen above must not happen.
    engine::GameObject::Create("Setup 2")->AddComponent<MutliPlatformController>()->gameCamera = other;
    engine.Frame();
    EXPECT_TRUE(other->allowHDR);
}

}  // namespace
