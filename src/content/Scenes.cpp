#include "content/Scenes.h"

#include "content/race/RaceCameras.h"
#include "content/runner/RunnerTemplates.h"
#include "content/track/LevelTrack.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Engine.h"
#include "game/match/GameController.h"
#include "game/match/LevelType.h"
#include "game/match/SceneController.h"
#include "game/match/SceneSetup.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/InputController.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SpeedController.h"

namespace content {
namespace {

engine::GameObject* Survivor(const char* name) {
    auto* object = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(object);
    return object;
}

void BuildBootScene() {
    Survivor("Game Controller")->AddComponent<rampion::GameController>()->dontDestroyOnLoad = true;
    // The save file: the menu must not come up before the first restore has been reported, since
    // it reads the player's settings, language and nickname once, on its first frame.
    auto* storage = Survivor("Storage");
    storage->AddComponent<rampion::StorageManager>();
    storage->AddComponent<rampion::StorageController>();

    auto* sceneController = Survivor("Scene Controller")->AddComponent<rampion::SceneController>();
    sceneController->dontDestroyOnLoad = true;
    sceneController->startScene = kMenuScene;
    sceneController->startGate = [] {
        rampion::StorageManager* manager = rampion::StorageManager::Instance();
        return manager == nullptr || manager->FirstRestoreDone();
    };
    // The lobby client and the offline simulator; the match controller switches between them.
    Survivor("Server Communication");
    auto* simulatorObject = Survivor("Server Simulator");
    simulatorObject->AddComponent<rampion::SpeedController>();
    auto* simulator = simulatorObject->AddComponent<rampion::ServerSimulator>();
    simulator->dontDestroyOnLoad = true;
    // Players get the scripted first races, then random races against three opponents.
    simulator->forceTestScene = false;
    simulator->npcCount = 3;
    // One input controller for the whole run: the menu hears the back key from it, the level
    // scene the runner's moves and the finished screen's touches. Surviving the scene loads, it
    // can never be there twice while one scene gives way to the next, and the level scene's
    // on-screen controls find it by this name.
    Survivor("Input Controller")->AddComponent<rampion::InputController>();
}

engine::GameObject* AddCamera(float fieldOfView) {
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = fieldOfView;
    auto* post = cameraObject->AddComponent<engine::PostProcessingBehaviour>();
    auto* setup = engine::GameObject::Create("Multi Platform")->AddComponent<rampion::MutliPlatformController>();
    setup->gameCamera = camera;
    setup->postProcessingBehaviour = post;
    cameraObject->AddComponent<rampion::SetCameraDepthTextureMode>();
    return cameraObject;
}

void BuildMenuScene() { AddCamera(50.0f); }

void BuildLevelScene(const std::string& level) {
    // The race cameras film through the main camera's brain.
    AddCamera(60.0f)->AddComponent<engine::CameraBrain>();
    BuildLevelTrack(level);
    runner::RegisterRunnerTemplates(engine::Engine::Get());
    auto* spawner = engine::GameObject::Create("Player Controller")->AddComponent<rampion::PlayerController>();
    spawner->cameraBlendingController = race::BuildRaceCameras();
}

}  // namespace

const std::vector<std::string>& LevelSceneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (int i = 0; i < 5; ++i) result.push_back(rampion::LevelType::GetClientTypeByIndex(i));
        return result;
    }();
    return names;
}

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kBootScene, [](engine::Scene&) { BuildBootScene(); });
    engine.RegisterScene(kMenuScene, [](engine::Scene&) { BuildMenuScene(); });
    for (const std::string& level : LevelSceneNames())
        engine.RegisterScene(level, [level](engine::Scene&) { BuildLevelScene(level); });
}

}  // namespace content
