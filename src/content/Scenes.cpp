#include "content/Scenes.h"

#include "content/effects/LevelEffects.h"
#include "content/look/Backdrop.h"
#include "content/look/LevelLook.h"
#include "content/menu/MenuView.h"
#include "content/race/RaceCameras.h"
#include "content/runner/RunnerTemplates.h"
#include "content/track/LevelTrack.h"
#include "content/ui/TouchControls.h"
#include "content/ui/ConnectedPlayerTemplates.h"
#include "content/ui/RaceCanvas.h"
#include "content/ui/menu/MenuCanvas.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/scene/Engine.h"
#include "game/match/GameController.h"
#include "game/match/LevelSceneSettings.h"
#include "shared/match/LevelType.h"
#include "game/match/SceneController.h"
#include "game/match/SceneSetup.h"
#include "game/net/ServerCommunication.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/runner/InputController.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SpeedController.h"
#include "shared/match/LevelType.h"

namespace content {
namespace {

constexpr const char* kMenuDriverObject = "Menu Driver";

engine::GameObject* Survivor(const char* name) {
    auto* object = engine::GameObject::Create(name);
    engine::DontDestroyOnLoad(object);
    return object;
}

// A clock on the engine's time, counted from `origin`.
std::function<std::chrono::system_clock::time_point()> EngineClockFrom(std::chrono::system_clock::time_point origin) {
    return [origin, engineTime = rampion::ServerSimulator::EngineTimeClock()] {
        return origin + engineTime().time_since_epoch();
    };
}

void BuildBootScene(const BootOptions& options) {
    auto* match = Survivor("Game Controller")->AddComponent<rampion::GameController>();
    match->dontDestroyOnLoad = true;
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
    auto* lobby = Survivor("Server Communication")->AddComponent<rampion::ServerCommunication>();
    lobby->dontDestroyOnLoad = true;
    if (options.lobby) {
        lobby->hostUri = options.lobby->hostUri;
        lobby->authUri = options.lobby->authUri;
    }
    auto* simulatorObject = Survivor("Server Simulator");
    simulatorObject->AddComponent<rampion::SpeedController>();
    auto* simulator = simulatorObject->AddComponent<rampion::ServerSimulator>();
    simulator->dontDestroyOnLoad = true;
    // Players get the scripted first races, then random races against three opponents.
    simulator->forceTestScene = false;
    simulator->npcCount = 3;
    if (options.npcCount) simulator->npcCount = *options.npcCount;
    if (!options.level.empty()) {
        simulator->forceTestScene = true;
        simulator->testSceneName = options.level;
    }
    if (options.engineClockOrigin) {
        simulator->SetWallClock(EngineClockFrom(*options.engineClockOrigin));
        match->SetRaceClock(EngineClockFrom(*options.engineClockOrigin));
    }
    // One input controller for the whole run: the menu hears the back key from it, the level
    // scene the runner's moves and the finished screen's touches. Surviving the scene loads, it
    // can never be there twice while one scene gives way to the next, and the level scene's
    // on-screen controls find it by this name.
    Survivor("Input Controller")->AddComponent<rampion::InputController>();

    if (options.driver) {
        auto* driver = Survivor(kMenuDriverObject)->AddComponent<autoplay::MenuDriver>();
        driver->races = options.driver->races;
        driver->continueAfterFinish = options.driver->continueAfterFinish;
        driver->startAtOnce = !options.level.empty();
        driver->onRaceFinished = options.driver->onRaceFinished;
    }
}

engine::GameObject* AddCamera(float fieldOfView) {
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = fieldOfView;
    cameraObject->AddComponent<engine::PostProcessingBehaviour>();
    // This build runs where the screen effects are affordable: the set-up is not handed the
    // post-processing it would switch off on a small device, so the camera keeps its effects.
    auto* setup = engine::GameObject::Create("Multi Platform")->AddComponent<rampion::MutliPlatformController>();
    setup->gameCamera = camera;
    cameraObject->AddComponent<rampion::SetCameraDepthTextureMode>();
    return cameraObject;
}

void BuildMenuScene() {
    menu::BuildMenuView(AddCamera(50.0f));
    // The menu's screens over the hero, and the screen controller that drives them.
    ui::menu::BuildMenuCanvas();
}

void BuildLevelScene(const std::string& level, rampion::LevelSceneSettings settings) {
    // The race cameras film through the main camera's brain.
    engine::GameObject* camera = AddCamera(60.0f);
    camera->AddComponent<engine::CameraBrain>();
    look::AddLevelAir(level, camera);
    effects::AddLevelEffects(level, camera);
    look::AddLevelBackdrop(level);
    BuildLevelTrack(level);
    runner::RegisterRunnerTemplates(engine::Engine::Get());
    auto* spawner = engine::GameObject::Create("Player Controller")->AddComponent<rampion::PlayerController>();
    spawner->cameraBlendingController = race::BuildRaceCameras();
    // The race display and its screens; the countdown's tiles are made from templates.
    ui::RegisterConnectedPlayerTemplates(engine::Engine::Get());
    ui::BuildRaceCanvas(settings.assignment.get());
    engine::GameObject::Create(rampion::kLevelSceneSettingsObject)
        ->AddComponent<rampion::LevelSceneSettingsHolder>()
        ->settings = std::move(settings);
}

// The match the level is loaded for, as it stands when the scene is built.
rampion::LevelSceneSettings SettingsOfTheMatch() {
    const rampion::GameController* match = rampion::GameController::Instance();
    return match ? match->SettingsForLevelScene() : rampion::LevelSceneSettings{};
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

autoplay::MenuDriver* FindMenuDriver() {
    engine::GameObject* object = engine::Find(kMenuDriverObject);
    return object ? object->GetComponent<autoplay::MenuDriver>() : nullptr;
}

void RegisterScenes(engine::Engine& engine, BootOptions options) {
    ui::ForceTouchControls(options.touchControls);
    // The spawner gives each opponent its match index and, online, switches its computer driver
    // off; the opponents' components are on the "NPC" templates.
    rampion::RunnerHooks::UseOpponent<rampion::OtherPlayer>();
    rampion::RunnerHooks::UseComputerDriver<rampion::OtherPlayerSimulator>();
    rampion::RunnerHooks::Current().localRunnerSpawned = options.localRunnerSpawned;
    engine.RegisterScene(kBootScene, [options = std::move(options)](engine::Scene&) { BuildBootScene(options); });
    engine.RegisterScene(kMenuScene, [](engine::Scene&) { BuildMenuScene(); });
    for (const std::string& level : LevelSceneNames())
        engine.RegisterScene(level, [level](engine::Scene&) { BuildLevelScene(level, SettingsOfTheMatch()); });
}

}  // namespace content
