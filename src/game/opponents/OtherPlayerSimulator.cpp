/*
 * Each frame this code turns the gap to the local runner into a speed, the speed into meters, and
 * the meters into an index in the command list, whose command sets a lateral target to glide to.
 * Start fetches the list and the match index before it subscribes, and OnGameStarted resets the
 * run; until then frames are ignored. Hits, buffs and the finish arrive as separate events that
 * change the speed, the current command or the running flag, while the results stay in public
 * fields for the reader.
 */
#include "game/opponents/OtherPlayerSimulator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/match/GameController.h"
#include "game/opponents/OtherPlayer.h"
#include "game/runner/SpeedController.h"
#include "game/track/TileController.h"
#include "shared/persistence/GameData.h"

namespace rampion {

OtherPlayerSimulator::OtherPlayerSimulator() : gameDataSource_(GameController::DefaultGameDataSource()) {}

void OtherPlayerSimulator::Awake() {
    // Without a controller the opponent runs at the fixed level speed, and hits and buffs do not
    // change its pace.
    speedController = GetComponent<SpeedController>();
    if (speedController == nullptr) engine::log::Error("SpeedController not found on " + gameObject()->name());
}

void OtherPlayerSimulator::Start() {
    // Copied once, so the index must be set on the OtherPlayer before this Start runs; without an
    // OtherPlayer it stays 0.
    if (const OtherPlayer* view = GetComponent<OtherPlayer>()) index = view->index;
    if (TileController* track = engine::Engine::Get().FindObjectOfType<TileController>()) {
        npcCommandList = track->GenerateNpcCommandList();
        // A track that has not been built yet has no commands to give.
        if (npcCommandList.empty()) engine::log::Warning("No NPC commands for " + gameObject()->name());
    } else
        // The opponent still races; it just drifts across the track instead of taking the ways
        // past the obstacles.
        engine::log::Error("TileController not found for " + gameObject()->name());
    Wire(true);
}

// Does nothing for a driver that never started, since it never subscribed.
void OtherPlayerSimulator::OnDestroy() { Wire(false); }

void OtherPlayerSimulator::Wire(bool subscribe) {
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
    if (subscribe) {
        NotificationCenter::Subscribe<&OtherPlayerSimulator::OnGameStarted>(this);
        NotificationCenter::Subscribe<&OtherPlayerSimulator::OnUpdate>(this);
        NotificationCenter::Subscribe<&OtherPlayerSimulator::OnOtherPlayerReachedFinish>(this);
        NotificationCenter::Subscribe<&OtherPlayerSimulator::OnOtherPlayerHit>(this);
        NotificationCenter::Subscribe<&OtherPlayerSimulator::OnCurrentMeter>(this);
    } else {
        NotificationCenter::Unsubscribe<&OtherPlayerSimulator::OnGameStarted>(this);
        NotificationCenter::Unsubscribe<&OtherPlayerSimulator::OnUpdate>(this);
        NotificationCenter::Unsubscribe<&OtherPlayerSimulator::OnOtherPlayerReachedFinish>(this);
        NotificationCenter::Unsubscribe<&OtherPlayerSimulator::OnOtherPlayerHit>(this);
        NotificationCenter::Unsubscribe<&OtherPlayerSimulator::OnCurrentMeter>(this);
    }
}

// Uses the engine clock because WantsToHit compares against it: at 30 s, a drawn pause of 4 s
// gives 34.
float OtherPlayerSimulator::NextHitTime() const {
    return engine::Time::time() + engine::Random::Range(minTimeBetweenHits, maxTimeBetweenHits);
}

void OtherPlayerSimulator::OnGameStarted(const GameStartedEvent&) {
    isRunning = true;
    npcCommand = NpcCommand(NpcCommandType::None, 0);
    lastNpcCommandIndex = 0;
    posZ = posX = moveToPosX = 0.0f;
    speed = speedController ? speedController->InitSpeed() : SpeedController::levelSpeed;
    moveToTime = 0.0f;
    moveToModifier = 0.6f;
    // The first punch also has to wait out a full pause after the start.
    nextHitTime = NextHitTime();
}

void OtherPlayerSimulator::TakeCommand(const NpcCommand& command) {
    npcCommand = command;
    switch (command.type) {
        case NpcCommandType::Middle:
            // The random part spreads opponents that are given the same lane.
            moveToPosX = engine::Random::Range(-0.4f, 0.4f);
            break;
        case NpcCommandType::Right:
            moveToPosX = 2.0f + engine::Random::Range(0.0f, 0.9f);
            break;
        case NpcCommandType::Left:
            moveToPosX = -2.0f - engine::Random::Range(0.0f, 0.9f);
            break;
        default:
            // Nothing to pass here: wander a little, staying on the track.
            moveToPosX = std::clamp(moveToPosX + engine::Random::Range(-1.0f, 1.0f), -3.0f, 3.0f);
            break;
    }
    // Progress must restart with every new target; left at 1 it would make the opponent jump to
    // the new lane in one frame.
    moveToTime = 0.0f;
    moveToModifier = command.moveToModifier;
}

void OtherPlayerSimulator::OnUpdate(const UpdateEvent& message) {
    if (!isRunning) return;
    const float dt = message.DeltaTime;

    // The gap is positive while the opponent is behind: local runner at 50 m, opponent at 45 m,
    // gap 5.
    speed = speedController ? speedController->UpdateSpeed(currentMeter - posZ) : SpeedController::levelSpeed;
    posZ += dt * speed;

    // The command of the tile the look-ahead distance falls on. The look-ahead comes from the
    // command of the tile the opponent is on; past the end of the list it drifts on None commands.
    const int i = static_cast<int>(posZ / kTileSize);
    const int count = static_cast<int>(npcCommandList.size());
    int k = i;
    NpcCommand candidate;
    if (i < 0 || i >= count) {
        candidate = NpcCommand(NpcCommandType::None, 0);
    } else {
        const NpcCommand& current = npcCommandList[static_cast<size_t>(i)];
        // `position` is the look-ahead in meters. If tiles were 10 m long, an opponent at 25 m on
        // tile 2 with a look-ahead of 15 would get the command of tile 4. Where that falls past
        // the end of the list, the current tile's command is used again.
        k = static_cast<int>((posZ + current.position) / kTileSize);
        candidate = k >= 0 && k < count ? npcCommandList[static_cast<size_t>(k)] : current;
    }
    // Each index is acted on at most once. A shorter look-ahead on the next tile can make k fall
    // back, and the strict comparison then keeps the newer command.
    if (k > lastNpcCommandIndex) {
        lastNpcCommandIndex = k;
        TakeCommand(candidate);
    }

    // The modifier is a rate per second: at 0.6 the progress reaches 1 after about 1.7 s, and the
    // opponent is then exactly on its target.
    moveToTime += dt * moveToModifier;
    // From where it stands each frame: quick at first, slowing down near the target.
    const float t = std::clamp(moveToTime, 0.0f, 1.0f);
    posX = posX + (moveToPosX - posX) * t;
}

// A yes changes state, so ask only when the punch will be carried out. A refusal leaves the time
// alone: a punch that falls due during a hit slowdown comes as soon as the slowdown ends.
bool OtherPlayerSimulator::WantsToHit() {
    if (engine::Time::time() < nextHitTime) return false;
    if (speedController != nullptr && speedController->playerHitIsActive) return false;
    if (gameDataSource_().LevelFinishedCount < kRacesBeforePunches) return false;
    nextHitTime = NextHitTime();
    return true;
}

void OtherPlayerSimulator::OnOtherPlayerHit(const OtherPlayerHitEvent& message) {
    if (message.IndexOfPlayer != index) return;
    if (speedController != nullptr) speedController->SetPlayerHitSpeed();
    // Here the second value carries the puncher's index instead of a look-ahead. OnUpdate reads
    // its look-ahead from the list and not from npcCommand, so the steering is not disturbed.
    npcCommand = NpcCommand(NpcCommandType::Hit, message.IndexOfPuncher);
}

void OtherPlayerSimulator::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject* touched = other.gameObject();
    if (touched == nullptr || !touched->CompareTag(kSpeedBuffTag)) return;
    if (speedController != nullptr) speedController->SetSpeedBuffSpeed();
    // The OtherPlayer with this index answers the message by sending the speed event to its state
    // machine.
    NotificationCenter::Publish(OtherPlayerCollectedSpeedBuffEvent(index));
}

void OtherPlayerSimulator::OnOtherPlayerReachedFinish(const OtherPlayerReachedFinishEvent& message) {
    // Speed and position keep their last values, so a reader still finds the opponent where it
    // finished.
    if (message.Index == index) isRunning = false;
}

void OtherPlayerSimulator::OnCurrentMeter(const CurrentMeterEvent& message) { currentMeter = message.Meter; }

}  // namespace rampion
