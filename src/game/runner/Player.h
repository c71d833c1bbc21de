#pragma once
// The local runner. Its motion (lanes, jump, slide, stumble, punches, hit reactions) is played by
// the state machine "Player Input Controller" of the runner's template; Player is that machine's
// bridge to the game. It turns input into the machine's events and variables, keeps the runner
// on the ground below the track's centre line, collects what the runner touches, paces punches,
// turns the statuses the machine reports into the runner's public events, and applies the hits
// the server confirms.
#include <cstdint>

#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/foundation/events/NetworkEvents.h"
#include "game/foundation/events/RunnerEvents.h"
#include "game/runner/PlayerMovementStatus.h"

namespace rampion {

class Obstacle;

inline constexpr const char* kPlayerInputControllerFsm = "Player Input Controller";
inline constexpr const char* kPlayerModelChild = "Model";
inline constexpr const char* kGroundLayerName = "Ground";

// The machine's variables that Player writes.
inline constexpr const char* kPlayerPositionVariable = "Player Position";
inline constexpr const char* kPlayerMovementDirectionVariable = "Player Movement Direction";
inline constexpr const char* kPlayPunchLeftVariable = "Corvandel/Player Movement/Play Punch Left";

// The machine's events that Player sends.
inline constexpr const char* kStickMovedEvent = "Corvandel/Input Events/Stick Moved";
inline constexpr const char* kStickReleasedEvent = "Corvandel/Input Events/Stick Released";
inline constexpr const char* kJumpButtonPressedEvent = "Corvandel/Input Events/Jump Button Pressed";
inline constexpr const char* kDuckButtonPressedEvent = "Corvandel/Input Events/Duck Button Pressed";
inline constexpr const char* kPunchButtonPressedEvent = "Corvandel/Input Events/Punch Button Pressed";
inline constexpr const char* kPlayerCollidedEvent = "Corvandel/Input Events/Player Collided";
inline constexpr const char* kPlayerCollidedSpeedEvent = "Corvandel/Input Events/Player Collided Speed";
inline constexpr const char* kPlayerCollidedMagnetEvent = "Corvandel/Input Events/Player Collided Magnet";
inline constexpr const char* kPlayerHitFsmEvent = "Corvandel/Input Events/Player Hit";
inline constexpr const char* kCountdownStartsEvent = "Corvandel/Game Events/Countdown Starts";
inline constexpr const char* kGameStartsEvent = "Corvandel/Game Events/Game Starts";
inline constexpr const char* kFinishedLineReachedEvent = "Corvandel/Input Events/Finished Line Reached";
inline constexpr const char* kPlayerFinishedLineReachedEvent = "Corvandel/Input Events/Player Finished Line Reached";

// The tags of what the runner picks up.
inline constexpr const char* kCollectibleTag = "Collectible";
inline constexpr const char* kCollectibleSpeedTag = "Collectible Speed";
inline constexpr const char* kCollectibleMagnetTag = "Collectible Magnet";

class Player : public engine::ComponentOf<Player> {
public:
    // ---- settings ----
    float movementFactor = 0.3f;     // steering gain
    float timeBetweenPunches = 1.0f;  // seconds
    int32_t index = 0;               // the runner's match index

    // ---- state ----
    engine::StateMachine* fsmInput = nullptr;
    unsigned groundLayerMask = 0;
    // The visible model; held weakly, for a look may be swapped while the runner lives.
    engine::WeakRef playerModel;
    int32_t coins = 0;
    // Where the ground probe starts and how far it reaches; the race's values arrive when it starts.
    float maxHeightLevel = 1000.0f;
    float maxHeightLevel2 = 1000.0f;
    PlayerMovementStatus movementStatus = PlayerMovementStatus::Running;
    // The last obstacle the machine reported, consumed by the next stumble. Held weakly: the
    // track's objects go with the scene.
    engine::WeakRef obstacle;
    float nextAllowedPunchTime = 0.0f;
    int32_t lastHitDuration = 0;

    // ---- called by the state machine ----
    void PlayerMovementStatusChanged(PlayerMovementStatus status);
    void ObstacleHit(engine::GameObject* obstacleObject);
    void PlayerCollectedCoin(engine::GameObject* coin);
    void PlayerCollectedCollectible(engine::GameObject* collectible);
    void PlayerCollectedSpeedCollectible(engine::GameObject* collectible);
    void PlayerCollectedMagnetCollectible(engine::GameObject* collectible);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void RemapReferences(const engine::InstanceMap& map) override;

    void OnInputMove(const InputMoveEvent& e);
    void OnInputMoveEnd(const InputMoveEndEvent& e);
    void OnInputJump(const InputJumpEvent& e);
    void OnInputDuck(const InputDuckEvent& e);
    void OnInputPunch(const InputPunchEvent& e);
    void OnPlayerPunchDirection(const PlayerPunchDirectionEvent& e);
    void OnPlayerUpdate(const PlayerUpdateEvent& e);
    void OnPlayerHit(const PlayerHitEvent& e);
    void OnCoinMovedToPlayer(const CoinMovedToPlayerEvent& e);
    void OnCountDownStarted(const CountDownStartedEvent& e);
    void OnGameStarted(const GameStartedEvent& e);
    void OnGameFinished(const GameFinishedEvent& e);
    void OnTileDefault(const TileDefaultEvent& e);
    void OnNetworkError(const NetworkErrorEvent& e);

private:
    void SendFsmEvent(const char* event);
    void Subscribe();
    void Unsubscribe();

    bool subscribed_ = false;
};

}  // namespace rampion
