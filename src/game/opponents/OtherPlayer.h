#pragma once
// How every runner other than the local one is shown, online and offline alike.
//
// It follows the per-runner updates that the match controller splits out of each world update:
// between two updates it estimates the runner's meters with a speed corrected towards the last
// reported distance, draws the runner relative to the local runner (who stays near z = 0 while
// the track moves towards it), keeps it on the ground, and turns the runner events of the updates
// into events of the runner's state machine "NPC Controller". A sender repeats each event in
// several updates, so an event acts only when its stamp is newer than the last one of its kind.
// It also reports the runner's meters for the race display and turns hits into messages for the
// voice lines.
#include <optional>

#include "engine/scene/Component.h"
#include "game/foundation/Events.h"

namespace engine {
class StateMachine;
}

namespace rampion {

class OtherPlayer : public engine::ComponentOf<OtherPlayer> {
public:
    static constexpr const char* kFsmName = "NPC Controller";
    static constexpr const char* kJumps = "Corvandel/NPC Events/NPC Jumps";
    static constexpr const char* kDucks = "Corvandel/NPC Events/NPC Ducks";
    static constexpr const char* kStumbles = "Corvandel/NPC Events/NPC Stumbles";
    static constexpr const char* kPunches = "Corvandel/NPC Events/NPC Punches";
    static constexpr const char* kHit = "Corvandel/NPC Events/NPC Hit";
    static constexpr const char* kCollidedSpeed = "Corvandel/NPC Events/NPC Collided Speed";
    static constexpr const char* kFinishedLineReached = "Corvandel/Input Events/Finished Line Reached";
    static constexpr const char* kPlayPunchLeft = "Corvandel/Player Movement/Play Punch Left";
    // Below this speed something is wrong with the estimate; it is logged.
    static constexpr float kSlowSpeed = 5.0f;

    // The runner's match index, set by the spawner.
    int index = 0;
    engine::StateMachine* fsm = nullptr;
    unsigned groundLayerMask = 0;
    // Meters covered by the local runner.
    float currentPlayerPosition = 0.0f;
    // Height the ground is probed from, and the probe's length.
    float maxHeightLevel = 1000.0f;
    float maxHeightLevel2 = 1000.0f;
    bool gameStarted = false;
    // Estimated speed, and the one used when updates stop coming.
    float speed = 0.0f;
    float defaultSpeed = 0.0f;
    // Engine time of the last handled update of this runner.
    float lastUpdateTime = 0.0f;
    // Estimated meters covered by this runner.
    float currentMeters = 0.0f;
    float speedServerTimeOut = 0.0f;
    float speedCorrectionFactor = 0.0f;
    // Lateral position of the latest and of the previous update.
    float positionX = 0.0f;
    float lastPositionX = 0.0f;
    // Stamp of the last event of each kind acted on (Speed shares the punch's).
    int lastJumpDuration = 0;
    int lastDuckDuration = 0;
    int lastStumbleDuration = 0;
    int lastPunchDuration = 0;
    int lastHitDuration = 0;
    // The latest frame message.
    std::optional<UpdateEvent> update;
    // Track length; the match controller's when it knows it.
    int totalMeters = 0;
    // Expected, then measured, seconds between two updates.
    float updateInterval = 0.0f;

    void Start() override;
    void OnDestroy() override;

    void OnPlayerUpdate(const PlayerUpdateEvent& message);
    void OnCurrentMeter(const CurrentMeterEvent& message);
    void OnTileDefault(const TileDefaultEvent& message);
    void OnGameStarted(const GameStartedEvent& message);
    void OnGameFinished(const GameFinishedEvent& message);
    void OnUpdate(const UpdateEvent& message);
    void OnNetworkError(const NetworkErrorEvent& message);
    void OnOtherPlayerReachedFinish(const OtherPlayerReachedFinishEvent& message);
    void OnPlayerLeft(const PlayerLeftEvent& message);
    void OnOtherPlayerCollectedSpeedBuff(const OtherPlayerCollectedSpeedBuffEvent& message);
    void OnPlayerHit(const PlayerHitEvent& message);

private:
    void Wire(bool subscribe);
    void TakeTotalMeters();
    void SendEvent(const char* event) const;
    float LastFrameTime() const;
    // The ground's height below the runner, or maxHeightLevel when there is none.
    float GroundHeight() const;

    bool subscribed_ = false;
};

}  // namespace rampion
