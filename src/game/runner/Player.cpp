/*
 * Connects the local runner to its state machine and to the game's messages. Input, race and
 * network messages come in through NotificationCenter from Start until OnDestroy and are passed to
 * the machine as variables and events. The machine answers by calling PlayerMovementStatusChanged
 * and ObstacleHit, which become published stumble, duck and jump events. Apart from that exchange,
 * Update sets the runner's height by a downward ray and reports the position, and trigger contacts
 * become pick-ups. The handlers share the punch timer, the last hit stamp and the remembered
 * obstacle, so the order in which they read and reset these matters.
 */
#include "game/runner/Player.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiator.h"
#include "game/foundation/FsmUtils.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/track/Obstacle.h"
#include "shared/net/ProtocolRecords.h"

namespace rampion {

namespace {

// The steering target stays on the track.
constexpr float kSteeringLimit = 3.0f;
// The share of the steering value the machine gets as the movement direction.
constexpr float kMovementDirectionScale = 0.2f;

}  // namespace

// Looks up the machine, ground mask and model before subscribing, so that a handler called by a
// message already finds them. The machine may be missing: the code that uses it checks for null
// and then skips the send.
void Player::Start() {
    fsmInput = FsmUtils::FindFsmOnObject(gameObject(), kPlayerInputControllerFsm);
    groundLayerMask = engine::Layers::Mask(kGroundLayerName);
    playerModel = SceneObjectUtils::FindChild(gameObject(), kPlayerModelChild);
    Subscribe();
}

void Player::OnDestroy() { Unsubscribe(); }

// The flag makes a repeated call do nothing, and lets OnDestroy run on a runner that never
// started. A message added here needs its counterpart in Unsubscribe, or the center would keep a
// handler for a destroyed object.
void Player::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    NotificationCenter::Subscribe<&Player::OnInputMove>(this);
    NotificationCenter::Subscribe<&Player::OnInputMoveEnd>(this);
    NotificationCenter::Subscribe<&Player::OnInputJump>(this);
    NotificationCenter::Subscribe<&Player::OnInputDuck>(this);
    NotificationCenter::Subscribe<&Player::OnInputPunch>(this);
    NotificationCenter::Subscribe<&Player::OnPlayerPunchDirection>(this);
    NotificationCenter::Subscribe<&Player::OnPlayerUpdate>(this);
    NotificationCenter::Subscribe<&Player::OnPlayerHit>(this);
    NotificationCenter::Subscribe<&Player::OnCoinMovedToPlayer>(this);
    NotificationCenter::Subscribe<&Player::OnCountDownStarted>(this);
    NotificationCenter::Subscribe<&Player::OnGameStarted>(this);
    NotificationCenter::Subscribe<&Player::OnGameFinished>(this);
    NotificationCenter::Subscribe<&Player::OnTileDefault>(this);
    NotificationCenter::Subscribe<&Player::OnNetworkError>(this);
}

void Player::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    NotificationCenter::Unsubscribe<&Player::OnInputMove>(this);
    NotificationCenter::Unsubscribe<&Player::OnInputMoveEnd>(this);
    NotificationCenter::Unsubscribe<&Player::OnInputJump>(this);
    NotificationCenter::Unsubscribe<&Player::OnInputDuck>(this);
    NotificationCenter::Unsubscribe<&Player::OnInputPunch>(this);
    NotificationCenter::Unsubscribe<&Player::OnPlayerPunchDirection>(this);
    NotificationCenter::Unsubscribe<&Player::OnPlayerUpdate>(this);
    NotificationCenter::Unsubscribe<&Player::OnPlayerHit>(this);
    NotificationCenter::Unsubscribe<&Player::OnCoinMovedToPlayer>(this);
    NotificationCenter::Unsubscribe<&Player::OnCountDownStarted>(this);
    NotificationCenter::Unsubscribe<&Player::OnGameStarted>(this);
    NotificationCenter::Unsubscribe<&Player::OnGameFinished>(this);
    NotificationCenter::Unsubscribe<&Player::OnTileDefault>(this);
    NotificationCenter::Unsubscribe<&Player::OnNetworkError>(this);
}

void Player::RemapReferences(const engine::InstanceMap& map) {
    // A copy finds its own machine and model when it starts.
    fsmInput = nullptr;
    playerModel = map.Remap(playerModel.Get());
    // The copy has not registered itself. With the original's flag carried over, Subscribe would
    // return early and the copy would hear no messages.
    subscribed_ = false;
}

void Player::SendFsmEvent(const char* event) {
    if (fsmInput != nullptr) fsmInput->SendEvent(event);
}

// ---- ground following ----

void Player::Update() {
    engine::Transform& self = transform();
    const glm::vec3 position = self.position();
    // The probe runs down the track's centre line, so the height there decides the runner's.
    const glm::vec3 origin(0.0f, maxHeightLevel, position.z);
    engine::RaycastHit hit;
    // The mask limits the probe to the ground layer, so other objects over the centre line do not
    // count as ground. On a miss the runner keeps its height and no position goes out for that
    // frame.
    if (!engine::Physics::Raycast(origin, -self.up(), hit, maxHeightLevel2, groundLayerMask)) return;
    const glm::vec3 grounded(position.x, hit.point.y, position.z);
    self.SetPosition(grounded);
    engine::GameObject* model = playerModel.Get();
    NotificationCenter::Publish(PlayerPositionEvent(grounded, gameObject(), model ? &model->transform() : nullptr));
}

void Player::OnTileDefault(const TileDefaultEvent& e) {
    maxHeightLevel = e.MaxHeightLevel;
    // Twice the start height lets the probe reach as far below zero as it starts above it: with a
    // level of 50 and an upright runner it covers heights from 50 down to -50.
    maxHeightLevel2 = e.MaxHeightLevel * 2.0f;
}

// ---- input ----

void Player::OnInputMove(const InputMoveEvent& e) {
    const glm::vec3 position = transform().position();
    const float step = e.Position.x * movementFactor * engine::Time::deltaTime();
    // The step scales with frame time, so steering speed does not depend on the frame rate. At x =
    // 2.95 with full deflection, factor 0.3 and a 0.5 second frame, the step is 0.15 and the sum
    // 3.1 is clamped to 3.
    const float targetX = std::clamp(position.x + step, -kSteeringLimit, kSteeringLimit);
    if (fsmInput != nullptr) {
        // The target is handed to the machine rather than applied to the transform here. Both
        // variables are written before the stick event, so that they are current when the machine
        // reacts to it.
        fsmInput->SetVector3(kPlayerPositionVariable, glm::vec3(targetX, position.y, position.z));
        fsmInput->SetFloat(kPlayerMovementDirectionVariable, e.Position.x * kMovementDirectionScale);
    }
    SendFsmEvent(kStickMovedEvent);
}

void Player::OnInputMoveEnd(const InputMoveEndEvent&) { SendFsmEvent(kStickReleasedEvent); }

void Player::OnInputJump(const InputJumpEvent&) { SendFsmEvent(kJumpButtonPressedEvent); }

void Player::OnInputDuck(const InputDuckEvent&) { SendFsmEvent(kDuckButtonPressedEvent); }

void Player::OnInputPunch(const InputPunchEvent&) {
    if (movementStatus == PlayerMovementStatus::Stumbling) return;
    const float now = engine::Time::time();
    if (now < nextAllowedPunchTime) return;
    // The spawner picks the target and answers with the direction.
    NotificationCenter::Publish(PlayerPunchEvent());
    // The pause counts from the request, whether or not a direction comes back. With a gap of 1
    // second, a punch at 12.0 blocks further ones until 13.0.
    nextAllowedPunchTime = now + timeBetweenPunches;
}

void Player::OnPlayerPunchDirection(const PlayerPunchDirectionEvent& e) {
    // The side is set before the event that starts the punch, so the machine does not choose by
    // the previous punch's side.
    if (fsmInput != nullptr) fsmInput->SetBool(kPlayPunchLeftVariable, e.Direction);
    SendFsmEvent(kPunchButtonPressedEvent);
}

// ---- what the machine reports ----

void Player::PlayerMovementStatusChanged(PlayerMovementStatus status) {
    movementStatus = status;
    const glm::vec3 position = transform().position();
    switch (status) {
        case PlayerMovementStatus::Stumbling: {
            // -1 means a stumble without a known obstacle. The number is looked up through the
            // parents, so a hit on a child part of an obstacle still finds it.
            int32_t obstacleId = -1;
            if (engine::GameObject* object = obstacle.Get())
                if (auto* component = object->GetComponentInParent<Obstacle>()) obstacleId = component->id;
            // Forgets the obstacle once used; otherwise a later stumble with no new report would
            // name this one again.
            obstacle.Reset();
            NotificationCenter::Publish(PlayerStumbleEvent(index, position, obstacleId));
            break;
        }
        case PlayerMovementStatus::Sliding:
            NotificationCenter::Publish(PlayerDuckEvent(index, position));
            break;
        case PlayerMovementStatus::Jumping:
            NotificationCenter::Publish(PlayerJumpEvent(position));
            break;
        // Nothing is published for these, but the stored status matters: leaving Stumbling is what
        // lets OnInputPunch accept punches again.
        case PlayerMovementStatus::Running:
        case PlayerMovementStatus::Syncing:
            break;
    }
}

void Player::ObstacleHit(engine::GameObject* obstacleObject) {
    // An object without an obstacle number counts as no obstacle: the stumble then reports none.
    if (obstacleObject != nullptr && obstacleObject->GetComponentInParent<Obstacle>() != nullptr)
        obstacle = obstacleObject;
    else
        obstacle.Reset();
}

// ---- pick-ups ----

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* touched = other.gameObject();
    if (touched == nullptr) return;
    // Coins are switched off inside PlayerCollectedCoin, which magnet coins also go through; the
    // two power-ups are switched off here. Objects with other tags are ignored.
    if (touched->CompareTag(kCollectibleTag)) {
        PlayerCollectedCoin(touched);
    } else if (touched->CompareTag(kCollectibleSpeedTag)) {
        SendFsmEvent(kPlayerCollidedSpeedEvent);
        touched->SetActive(false);
        PlayerCollectedSpeedCollectible(touched);
    } else if (touched->CompareTag(kCollectibleMagnetTag)) {
        SendFsmEvent(kPlayerCollidedMagnetEvent);
        touched->SetActive(false);
        PlayerCollectedMagnetCollectible(touched);
    }
}

void Player::PlayerCollectedCoin(engine::GameObject* coin) {
    SendFsmEvent(kPlayerCollidedEvent);
    if (coin != nullptr) coin->SetActive(false);
    coins += 1;
    // Carries the new total, not the amount gained.
    NotificationCenter::Publish(PlayerCollectedCoinEvent(coins));
}

// Counts like a coin but neither sends the machine an event nor switches the object off.
void Player::PlayerCollectedCollectible(engine::GameObject*) {
    coins += 1;
    NotificationCenter::Publish(PlayerCollectedCoinEvent(coins));
}

void Player::PlayerCollectedSpeedCollectible(engine::GameObject*) {
    NotificationCenter::Publish(PlayerCollectedSpeedBuffEvent(index, transform().position()));
}

void Player::PlayerCollectedMagnetCollectible(engine::GameObject*) {
    NotificationCenter::Publish(PlayerCollectedMagnetBuffEvent(index));
}

void Player::OnCoinMovedToPlayer(const CoinMovedToPlayerEvent& e) {
    if (e.Coin == nullptr) {
        engine::log::Warning("CoinMovedToPlayer: no coin");
        return;
    }
    // A coin reported again after it was taken is not counted twice.
    if (!e.Coin->activeSelf()) return;
    PlayerCollectedCoin(e.Coin);
}

// ---- hits ----

void Player::OnPlayerUpdate(const PlayerUpdateEvent& e) {
    if (!e.Update || e.Update->Index != index) return;
    for (const Event& event : e.Update->Events) {
        if (event.Type != PlayerEventType::Hit) continue;
        // The server repeats an event in several updates; only a newer stamp is a new hit.
        if (event.Duration <= lastHitDuration) continue;
        // Raising the stamp inside the loop also filters repeats within one update: after a last
        // stamp of 300, hits stamped 400, 400 and 900 give two hits.
        lastHitDuration = event.Duration;
        int32_t puncher = 0;
        if (event.Payload && !event.Payload->empty())
            puncher = (*event.Payload)[0];
        else
            engine::log::Warning("payload is empty");
        SendFsmEvent(kPlayerHitFsmEvent);
        // This also reaches OnPlayerHit below, which turns it into the message for the runner that
        // was hit.
        NotificationCenter::Publish(PlayerHitEvent(index, puncher));
    }
}

void Player::OnPlayerHit(const PlayerHitEvent& e) {
    if (e.IndexOfPlayer == index) NotificationCenter::Publish(OtherPlayerHitPlayerEvent(e.IndexOfPlayer));
    if (e.IndexOfPuncher == index) NotificationCenter::Publish(PlayerHitOtherPlayerEvent(e.IndexOfPuncher));
}

// ---- race phases ----

void Player::OnCountDownStarted(const CountDownStartedEvent&) { SendFsmEvent(kCountdownStartsEvent); }

void Player::OnGameStarted(const GameStartedEvent&) {
    // Stamps are compared with the last one taken, so a high value kept from an earlier race would
    // suppress this race's hits until they passed it.
    lastHitDuration = 0;
    // No punch in the race's first moments.
    nextAllowedPunchTime = engine::Time::time() + timeBetweenPunches;
    SendFsmEvent(kGameStartsEvent);
}

void Player::OnGameFinished(const GameFinishedEvent&) {
    SendFsmEvent(kFinishedLineReachedEvent);
    SendFsmEvent(kPlayerFinishedLineReachedEvent);
}

void Player::OnNetworkError(const NetworkErrorEvent&) { gameObject()->SetActive(false); }

}  // namespace rampion
