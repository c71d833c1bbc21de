#pragma once
// The driver of one computer opponent in an offline race.
//
// It advances the opponent along the track with the opponent's own speed law (catching up while
// it is behind the local runner), steers it towards a lane taken from its command list (one
// command per tile, derived by the track generator from the obstacles, acted on 12 to 18 meters
// ahead), decides when the opponent wants to punch, and reacts to being hit, to speed buffs and
// to its own finish. It only computes the simulated state; the server simulator reads it every
// frame into the world update, and the opponent's visible runner follows that update like an
// online opponent. Online the runner spawner switches the driver off, so it never starts.
//
// It sits with an OtherPlayer, a SpeedController and a trigger collider on the opponent's object.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "game/foundation/Events.h"
#include "shared/opponents/NpcCommand.h"
#include "shared/track/TrackContent.h"

namespace rampion {

struct GameData;
class SpeedController;

class OtherPlayerSimulator : public engine::ComponentOf<OtherPlayerSimulator> {
public:
    using GameDataSource = std::function<rampion::GameData&()>;

    static constexpr float kTileSize = rampion::kTileSize;
    // The touching object's tag that gives the opponent a speed buff.
    static constexpr const char* kSpeedBuffTag = "Collectible Speed";
    // Punches start once the player has finished this many races.
    static constexpr int kRacesBeforePunches = 3;

    OtherPlayerSimulator();

    // --- read by the server simulator ---
    float speed = 0.0f;
    // Lateral position: 0 is the middle of the track; the side lanes' targets lie 2 to 2.9 m out.
    float posX = 0.0f;
    // Meters covered.
    float posZ = 0.0f;
    bool isRunning = false;
    // Match index, taken from the OtherPlayer on the same object.
    int index = 0;
    // The current command; the server simulator replaces Jump, Duck, Stumble and Hit by a None
    // once it has reported them.
    NpcCommand npcCommand;
    // Bounds of the random pause between two punches, in seconds (template values).
    float minTimeBetweenHits = 2.0f;
    float maxTimeBetweenHits = 10.0f;

    // --- state ---
    // Meters covered by the local runner.
    float currentMeter = 0.0f;
    // Highest command-list index taken so far; index 0 is never taken.
    int lastNpcCommandIndex = 0;
    float moveToPosX = 0.0f;
    // Steering progress towards moveToPosX, and its rate.
    float moveToTime = 0.0f;
    float moveToModifier = 0.6f;
    std::vector<NpcCommand> npcCommandList;
    SpeedController* speedController = nullptr;
    // Engine time before which the opponent does not punch.
    float nextHitTime = 0.0f;

    // Yes at most once per pause, never while this opponent is slowed by a hit, never before the
    // player has finished three races; re-arms the pause when it says yes.
    bool WantsToHit();

    // Where the player's finished-race count is read; the storage holder unless a test sets one.
    void SetGameDataSource(GameDataSource source) { gameDataSource_ = std::move(source); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void OnGameStarted(const GameStartedEvent& message);
    void OnUpdate(const UpdateEvent& message);
    void OnOtherPlayerReachedFinish(const OtherPlayerReachedFinishEvent& message);
    void OnOtherPlayerHit(const OtherPlayerHitEvent& message);
    void OnCurrentMeter(const CurrentMeterEvent& message);

private:
    void Wire(bool subscribe);
    float NextHitTime() const;
    // Takes the command at look-ahead index k, and its lane.
    void TakeCommand(const NpcCommand& command);

    GameDataSource gameDataSource_;
    bool subscribed_ = false;
};

}  // namespace rampion
