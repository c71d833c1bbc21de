/*
 * Builds the row of runners when the scene starts and afterwards turns punch messages into a
 * target and a direction. Creation walks the match assignment once: for each entry a template is
 * found, instantiated, recorded, placed in the row and adapted through the hooks to online or
 * offline play. Runners are recorded in two parallel lists, weak references and match indices,
 * which grow and are cleared together. The punch handler measures from the first recorded runner
 * to the others, so the order of creation matters. Because the references are weak, code that
 * walks the list skips runners that are gone.
 */
#include "game/runner/PlayerController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/match/GameController.h"
#include "game/match/LevelSceneSettings.h"
#include "shared/net/LobbyMessages.h"
#include "game/presentation/CameraBlendingController.h"
#include "game/runner/Player.h"
#include "shared/RaceRules.h"
#include "shared/net/LobbyMessages.h"

namespace rampion {
namespace {

// Every runner starts in the air and drops onto the track.
constexpr float kStartHeight = 4.0f;
// Offline the puncher is always the local runner, and its index is 0.
constexpr int32_t kOfflinePuncherIndex = 0;

}  // namespace

// The static is built at the first call, so code that registers hooks during static initialisation
// finds a ready object whatever the order of the source files.
RunnerHooks& RunnerHooks::Current() {
    static RunnerHooks hooks;
    return hooks;
}

// cameraTarget, players, indices_ and subscribed_ stay at their defaults. A copy that took over
// the runner list would destroy the original's runners in its own OnDestroy.
PlayerController::PlayerController(const PlayerController& other)
    : ComponentOf(other),
      cameraBlendingController(other.cameraBlendingController),
      runnerTemplateFolder(other.runnerTemplateFolder) {}

// The object assigned to keeps its own runners and subscription state; just the settings are
// replaced.
PlayerController& PlayerController::operator=(const PlayerController& other) {
    if (this != &other) {
        cameraBlendingController = other.cameraBlendingController;
        runnerTemplateFolder = other.runnerTemplateFolder;
    }
    return *this;
}

void PlayerController::RemapReferences(const engine::InstanceMap& map) {
    cameraBlendingController = map.RemapAs(cameraBlendingController);
}

// "Runners/", "Player", "Tamarek" and "Outfit 1" give "Runners/Player Tamarek - Outfit 1". Nothing
// is inserted between folder and prefix, hence the slash the folder must end with.
std::string PlayerController::TemplatePath(std::string_view folder, std::string_view prefix,
                                           std::string_view character, std::string_view outfit) {
    std::string path(folder);
    path.append(prefix).append(" ").append(character).append(" - ").append(outfit);
    return path;
}

bool PlayerController::PlayerIsWithinRange(float playerPositionX, float playerPositionZ, float npcPositionX,
                                           float npcPositionZ) {
    // Height is not passed on, so a jump does not take a runner out of reach.
    return race::PunchReaches(playerPositionX, playerPositionZ, npcPositionX, npcPositionZ);
}

void PlayerController::SendGameStarted() {
    NotificationCenter::Publish(CountDownStartedEvent());
    NotificationCenter::Publish(GameStartedEvent());
}

// --- life cycle ---

void PlayerController::Start() {
    // Created before subscribing, so neither handler is called through these subscriptions while
    // the list is half built. Without an assignment the list stays empty and OnPlayerPunch returns
    // early.
    CreatePlayers();
    NotificationCenter::Subscribe<&PlayerController::OnNetworkError>(this);
    NotificationCenter::Subscribe<&PlayerController::OnPlayerPunch>(this);
    subscribed_ = true;
}

void PlayerController::OnDestroy() {
    // False if Start never ran, in which case there is nothing to take back.
    if (subscribed_) {
        NotificationCenter::Unsubscribe<&PlayerController::OnNetworkError>(this);
        NotificationCenter::Unsubscribe<&PlayerController::OnPlayerPunch>(this);
        subscribed_ = false;
    }
    // The runners go with their spawner.
    if (engine::Engine* engine = engine::Engine::Current())
        for (const engine::WeakRef& runner : players)
            if (engine::GameObject* alive = runner.Get()) engine->Destroy(alive);
    // Both lists go together, since an entry of one is meaningful only with the same entry of the
    // other.
    players.clear();
    indices_.clear();
}

// --- creating the runners ---

const engine::GameObject* PlayerController::LoadTemplate(const char* prefix, PlayerProperties& player) const {
    const engine::Engine& engine = engine::Engine::Get();
    // An entry with "Outfit 3" of some character is tried as that, then as "Outfit 1" of the same
    // character, then as "Outfit 1" of the fallback character. An entry that already names "Outfit
    // 1" has the same path tried twice.
    std::string path = TemplatePath(runnerTemplateFolder, prefix, player.type, player.outfit);
    if (const engine::GameObject* found = engine.LoadTemplate(path)) return found;
    engine::log::Error(path + " not found!");

    // The record keeps what was used: the finished screen shows the runner that raced.
    player.outfit = kFallbackOutfit;
    path = TemplatePath(runnerTemplateFolder, prefix, player.type, player.outfit);
    engine::log::Warning("Falling back to " + path);
    if (const engine::GameObject* found = engine.LoadTemplate(path)) return found;
    engine::log::Error(path + " not found!");

    // The outfit is already the fallback here. If this last try fails too, the entry keeps both
    // fallback names although no runner exists for it.
    player.type = kFallbackCharacter;
    path = TemplatePath(runnerTemplateFolder, prefix, player.type, player.outfit);
    engine::log::Warning("Falling back to " + path);
    if (const engine::GameObject* found = engine.LoadTemplate(path)) return found;
    engine::log::Error(path + " not found!");
    return nullptr;
}

engine::GameObject* PlayerController::CreateRunner(const engine::GameObject& original, int32_t index) {
    engine::GameObject* runner = engine::Instantiate(original);
    if (runner == nullptr) return nullptr;
    // Pushed as a pair, so indices_[k] belongs to players[k]. A failed instantiation returns
    // earlier and adds to neither list.
    players.emplace_back(runner);
    indices_.push_back(index);
    return runner;
}

void PlayerController::CreatePlayers() {
    const std::shared_ptr<JoinMatchMessage> assignment = LevelSceneSettingsFor(gameObject()).assignment;
    if (assignment == nullptr) {
        // A level scene opened on its own (a tool, a test of the scenery) has nobody to race.
        engine::log::Info("PlayerController: no match assignment, no runners");
        return;
    }
    // Asked of the controller as it is now: a lobby failure may still send the race offline.
    const GameController* match = GameController::Instance();
    // Without a GameController the race counts as offline.
    const bool online = match != nullptr && match->MultiPlayer();
    RunnerHooks& hooks = RunnerHooks::Current();

    // Taken by reference so that a fallback made by LoadTemplate is written into the assignment
    // itself, not into a copy.
    for (PlayerProperties& player : assignment->players) {
        if (player.index == assignment->myIndex) {
            const engine::GameObject* original = LoadTemplate(kPlayerTemplatePrefix, player);
            // A skipped entry takes no place in the row. From then on places in players and in the
            // assignment differ, which is why the match index is stored separately.
            if (original == nullptr) continue;
            engine::GameObject* runner = CreateRunner(*original, player.index);
            if (runner == nullptr) continue;
            if (auto* local = runner->GetComponent<Player>()) local->index = player.index;
            FollowWithCameras(*runner);
            // The whole row is placed anew after each creation because its width depends on the
            // count: the first runner stands at 0 alone, at -0.5 once there are two and at -1.5
            // once there are four. Whoever listens to localRunnerSpawned may therefore still see
            // the runner shifted.
            SetPlayerPosition();
            if (!online && hooks.disableRealTimeSync) hooks.disableRealTimeSync(*runner);
            if (hooks.localRunnerSpawned) hooks.localRunnerSpawned(*runner);
        } else {
            const engine::GameObject* original = LoadTemplate(kNpcTemplatePrefix, player);
            if (original == nullptr) continue;
            engine::GameObject* runner = CreateRunner(*original, player.index);
            if (runner == nullptr) continue;
            if (hooks.setOpponentIndex) hooks.setOpponentIndex(*runner, player.index);
            if (auto* label = runner->GetComponentInChildren<engine::WorldLabel>(true)) label->text = player.nickname;
            SetPlayerPosition();
            // Offline the driver is left as the template has it, since no server moves the
            // opponents.
            if (online && hooks.disableComputerDriver) hooks.disableComputerDriver(*runner);
        }
    }
}

void PlayerController::FollowWithCameras(engine::GameObject& runner) {
    engine::Animator* animated = runner.GetComponentInChildren<engine::Animator>(true);
    // Set before the check for the cameras, so the target is recorded even in a scene without
    // them.
    cameraTarget = animated ? animated->gameObject() : nullptr;
    engine::GameObject* target = animated ? animated->gameObject() : &runner;
    if (cameraBlendingController == nullptr) {
        engine::log::Warning("PlayerController on " + name() + " has no race cameras to point at the runner");
        return;
    }
    // A camera the scene has lost meanwhile is passed over.
    for (const engine::VirtualCameraRef& ref : cameraBlendingController->virtualCameras) {
        if (engine::VirtualCamera* camera = ref.Get()) {
            camera->lookAt = target;
            camera->follow = target;
        }
    }
}

void PlayerController::SetPlayerPosition() {
    // Runners that are gone still count, so the others keep their places and a gap remains.
    const size_t count = players.size();
    for (size_t k = 0; k < count; ++k) {
        engine::GameObject* runner = players[k].Get();
        if (runner == nullptr) continue;
        // 1 m apart, centred on the track: -1.5, -0.5, 0.5, 1.5 for four runners; 0 for one.
        const float x = count > 1 ? 0.5f - static_cast<float>(count) / 2.0f + static_cast<float>(k) : 0.0f;
        runner->transform().SetPosition(glm::vec3(x, kStartHeight, 0.0f));
    }
}

// --- during the race ---

void PlayerController::OnNetworkError(const NetworkErrorEvent&) {
    if (cameraBlendingController) cameraBlendingController->BlendTo(kIdleCameraName);
}

void PlayerController::OnPlayerPunch(const PlayerPunchEvent&) {
    engine::GameObject* puncher = players.empty() ? nullptr : players.front().Get();
    if (puncher == nullptr) return;
    const glm::vec3 from = puncher->transform().position();

    // The nearest of the other runners that `eligible` accepts; -1 when there is none. The
    // first in the list wins a tie.
    const auto nearest = [&](auto eligible) {
        // Stands for both "none yet" and "none at all"; the first accepted runner replaces it
        // whatever its distance. The loop starts at 1 because entry 0 is the puncher.
        long best = -1;
        float bestDistance = 0.0f;
        for (size_t k = 1; k < players.size(); ++k) {
            engine::GameObject* other = players[k].Get();
            if (other == nullptr) continue;
            const glm::vec3 at = other->transform().position();
            if (!eligible(at)) continue;
            // Measured in all three dimensions, so height influences who is nearest although it
            // plays no part in the range test.
            const float distance = glm::distance(from, at);
            if (best < 0 || distance < bestDistance) {
                best = static_cast<long>(k);
                bestDistance = distance;
            }
        }
        return best;
    };

    long target = -1;
    GameController* match = GameController::Instance();
    const bool online = match != nullptr && match->MultiPlayer();
    if (!online) {
        // Just runners in reach qualify here. If there are none, the later search without a range
        // limit picks a runner for the animation, and no hit is published for it.
        target = nearest([&](const glm::vec3& at) { return PlayerIsWithinRange(from.x, from.z, at.x, at.z); });
        // Offline nobody else decides: the hit takes effect at once.
        if (target >= 0)
            NotificationCenter::Publish(OtherPlayerHitEvent(indices_[static_cast<size_t>(target)], kOfflinePuncherIndex));
    }
    // Online the server decides hits; the punch is still animated towards the nearest runner.
    if (target < 0) target = nearest([](const glm::vec3&) { return true; });

    // Stays true when there is no other runner. Otherwise a puncher at x = 0.5 with a target at
    // -0.5 punches left; a target at the same x gives false.
    bool left = true;
    if (target >= 0) left = from.x > players[static_cast<size_t>(target)].Get()->transform().position().x;
    // Published for a miss as well, and after the hit event when there is one.
    NotificationCenter::Publish(PlayerPunchDirectionEvent(from, left));
}

}  // namespace rampion
