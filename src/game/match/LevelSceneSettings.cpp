#include "game/match/LevelSceneSettings.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/match/GameController.h"

namespace rampion {

LevelSceneSettings LevelSceneSettingsFor(const engine::GameObject* asking) {
    // Its own scene first: while one level gives way to the next, both may hold settings.
    if (asking != nullptr && asking->scene() != nullptr)
        for (const auto& root : asking->scene()->rootObjects())
            if (const auto* holder = root->GetComponent<LevelSceneSettingsHolder>()) return holder->settings;
    if (const engine::Engine* engine = engine::Engine::Current())
        if (const auto* holder = engine->FindObjectOfType<LevelSceneSettingsHolder>()) return holder->settings;
    // The controller is made if the scenes hold none, as for every singleton.
    if (const GameController* controller = GameController::Instance()) return controller->SettingsForLevelScene();
    return {};
}

}  // namespace rampion
