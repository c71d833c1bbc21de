#pragma once
// The runner spawner of a level scene. When the scene starts it creates one runner per runner of
// the match assignment: the local runner from its "Player" template, every other runner from an
// "NPC" template. It lines them up at the start, points the race cameras at the local runner, and
// decides where the local runner's punches go.
//
// Templates are loaded by path: runnerTemplateFolder + prefix + " " + character + " - " + outfit,
// the prefix "Player" for the local runner and "NPC" for the others. A missing template falls
// back to "Outfit 1" of the character, then to "Outfit 1" of "Tamarek"; the assignment's entry is
// changed to what was used, so that everyone who shows the runner shows the one that raced.
//
// Components that other parts of the game put on the runner templates (the local runner's
// real-time sync, an opponent's representation and its computer driver) are reached through
// RunnerHooks, which whoever adds them to the templates registers; until then the spawner does
// without them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "game/foundation/events/NetworkEvents.h"
#include "game/foundation/events/RunnerEvents.h"

namespace rampion {

class CameraBlendingController;
struct PlayerProperties;

inline constexpr const char* kPlayerTemplatePrefix = "Player";
inline constexpr const char* kNpcTemplatePrefix = "NPC";
inline constexpr const char* kRunnerTemplateFolder = "Runners/";
inline constexpr const char* kFallbackOutfit = "Outfit 1";
inline constexpr const char* kFallbackCharacter = "Tamarek";
// The camera the race cuts away to when the network fails.
inline constexpr const char* kIdleCameraName = "Idle";

// The seams to the runners' components that are not the spawner's to know.
struct RunnerHooks {
    // Gives an opponent's representation its match index.
    std::function<void(engine::GameObject& runner, int32_t index)> setOpponentIndex;
    // Switches off the local runner's real-time sync (offline races have no server to talk to).
    std::function<void(engine::GameObject& runner)> disableRealTimeSync;
    // Switches off an opponent's computer driver (online opponents move by server updates only).
    std::function<void(engine::GameObject& runner)> disableComputerDriver;
    // Told of the local runner once it is created and lined up (a bot that plays it hooks in here).
    std::function<void(engine::GameObject& runner)> localRunnerSpawned;

    // The hooks in use; empty ones are skipped.
    static RunnerHooks& Current();

    // Fills the hooks for components of these classes: `OtherPlayer` has an int32_t `index`;
    // the other two are switched off wherever they sit in the runner.
    template <class OtherPlayer>
    static void UseOpponent() {
        Current().setOpponentIndex = [](engine::GameObject& runner, int32_t index) {
            for (OtherPlayer* opponent : runner.GetComponentsInChildren<OtherPlayer>(true)) opponent->index = index;
        };
    }
    template <class Sync>
    static void UseRealTimeSync() {
        Current().disableRealTimeSync = [](engine::GameObject& runner) { DisableAll<Sync>(runner); };
    }
    template <class Driver>
    static void UseComputerDriver() {
        Current().disableComputerDriver = [](engine::GameObject& runner) { DisableAll<Driver>(runner); };
    }

private:
    template <class T>
    static void DisableAll(engine::GameObject& runner) {
        for (T* component : runner.GetComponentsInChildren<T>(true)) component->SetEnabled(false);
    }
};

class PlayerController : public engine::ComponentOf<PlayerController> {
public:
    // ---- settings ----
    /** The race cameras, which follow the local runner. */
    CameraBlendingController* cameraBlendingController = nullptr;
    /** Where the runner templates are registered; ends with a slash. */
    std::string runnerTemplateFolder = kRunnerTemplateFolder;

    // ---- state ----
    // What the cameras follow: the local runner's animated model (or the runner itself).
    engine::WeakRef cameraTarget;
    // The created runners, in the order of the assignment's list.
    std::vector<engine::WeakRef> players;

    PlayerController() = default;
    // A copy carries the settings; the runners belong to the original.
    PlayerController(const PlayerController& other);
    PlayerController& operator=(const PlayerController& other);

    // The other runner is at most 1 m behind, at most 2 m ahead and at most 1.5 m to the side.
    static bool PlayerIsWithinRange(float playerPositionX, float playerPositionZ, float npcPositionX,
                                    float npcPositionZ);
    // For starting a race scene without a server.
    void SendGameStarted();

    // The template path of a runner.
    static std::string TemplatePath(std::string_view folder, std::string_view prefix, std::string_view character,
                                    std::string_view outfit);

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::InstanceMap& map) override;

    void OnNetworkError(const NetworkErrorEvent& message);
    void OnPlayerPunch(const PlayerPunchEvent& message);

private:
    void CreatePlayers();
    // The template for this runner, falling back (and changing `player`) as needed; null when
    // there is none at all.
    const engine::GameObject* LoadTemplate(const char* prefix, PlayerProperties& player) const;
    engine::GameObject* CreateRunner(const engine::GameObject& original, int32_t index);
    void FollowWithCameras(engine::GameObject& runner);
    void SetPlayerPosition();

    // The match index of each entry of `players`.
    std::vector<int32_t> indices_;
    bool subscribed_ = false;
};

}  // namespace rampion
