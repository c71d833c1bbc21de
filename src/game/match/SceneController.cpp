/*
 * Runs each scene change as a routine spread over several frames. Start launches the first load
 * and subscribes to load requests; requests, direct calls and reloads then all pass through
 * LoadScene into Load, which publishes the progress and completion events.
 */
#include "game/match/SceneController.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/foundation/NotificationCenter.h"

namespace rampion {

void SceneController::Start() {
    StartRoutine(LoadStartScene());
    NotificationCenter::Subscribe<&SceneController::OnLoadScene>(this);
    subscribed_ = true;
}

void SceneController::OnSingletonDestroy() {
    // The flag limits this to a controller whose Start has run.
    if (subscribed_) NotificationCenter::Unsubscribe<&SceneController::OnLoadScene>(this);
    subscribed_ = false;
}

void SceneController::OnLoadScene(const LoadSceneEvent& message) { LoadScene(message.Scene); }

void SceneController::LoadScene(const std::string& sceneName) { StartRoutine(Load(sceneName)); }

void SceneController::ReloadCurrentScene() { LoadScene(currentScene_); }

engine::Routine SceneController::LoadStartScene() {
    if (startGate) co_await engine::WaitUntil(startGate);
    co_await Load(startScene);
}

// Takes the name by value because the routine outlives the call, and a reload passes currentScene_
// itself.
engine::Routine SceneController::Load(std::string sceneName) {
    auto operation = engine::Engine::Get().LoadSceneAsync(sceneName);
    if (!operation) co_return;  // unknown scene: the engine has logged it
    while (!operation->isDone()) {
        NotificationCenter::Publish(SceneLoadingEvent(operation->progress()));
        co_await engine::NextFrame();
    }
    // Set only once loading is done, so until then currentScene() still names the previous scene.
    currentScene_ = sceneName;
    // Two frame ends: every object of the new scene has had its Start and first Update.
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    NotificationCenter::Publish(SceneLoadedEvent(sceneName));
}

}  // namespace rampion
