/*
 * Carries scene names and a loading fraction over the notification bus as plain values.
 */
#pragma once
// Messages of scene loading.
#include <string>
#include <utility>

#include "game/foundation/Notification.h"

namespace rampion {

// GameController::LoadLevel fills this with the assignment's level type, already in the client's
// form.
class LoadSceneEvent final : public Notification {
public:
    explicit LoadSceneEvent(std::string scene) : Scene(std::move(scene)) {}
    std::string Scene;  // scene name
};

class SceneLoadingEvent final : public Notification {
public:
    // Stored unclamped, so keeping the range is up to the publisher.
    explicit SceneLoadingEvent(float progress) : Progress(progress) {}
    float Progress;  // 0 to 1
};

class SceneLoadedEvent final : public Notification {
public:
    explicit SceneLoadedEvent(std::string scene) : Scene(std::move(scene)) {}
    std::string Scene;
};

}  // namespace rampion
