#pragma once
// Switches between the game's scenes: the menu "Menue" and one scene per level. Anyone asks for a
// scene with LoadSceneEvent; the controller loads it in the background, reports its progress
// every frame (SceneLoadingEvent) and announces it two frame ends after it is in place
// (SceneLoadedEvent), so that the new scene's objects have all started by then.
#include <functional>
#include <string>

#include "engine/scene/Routine.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/events/SceneEvents.h"

namespace rampion {

class SceneController : public Singleton<SceneController> {
public:
    // Scene settings.
    std::string startScene = "Menue";
    // Holds the first load back until it returns true (the boot scene waits for the save file, so
    // that the menu reads the player's real settings). Empty: load at once.
    std::function<bool()> startGate;

    const std::string& currentScene() const { return currentScene_; }

    void LoadScene(const std::string& sceneName);
    void ReloadCurrentScene();

    void Start() override;
    void OnLoadScene(const LoadSceneEvent& message);

protected:
    void OnSingletonDestroy() override;

private:
    engine::Routine Load(std::string sceneName);
    engine::Routine LoadStartScene();

    std::string currentScene_;
    bool subscribed_ = false;
};

}  // namespace rampion
