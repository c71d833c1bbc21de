/*
 * Messages from the NotificationCenter drive this runner through two paths that meet in shared
 * fields. OnPlayerUpdate handles the reported events and sets the speed, the two lateral positions
 * and the update timing; OnUpdate then uses these every frame to advance the meters and place the
 * object. Start must run before either path, and `index` must be set by then, because the handlers
 * filter by it. Both paths take time from the same frame message, so the intervals they compare
 * stay consistent.
 */
#include "game/opponents/OtherPlayer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/FsmUtils.h"
#include "game/match/GameController.h"
#include "game/match/LevelSceneSettings.h"
#include "shared/net/EventPayload.h"
#include "shared/net/LobbyMessages.h"
#include "shared/net/ProtocolRecords.h"

namespace rampion {
namespace {

// Acts on an event only when its stamp is newer than the last one of its kind.
bool IsNew(const Event& event, int& lastStamp) {
    // Stamps start at 0, so an event stamped 0 is not acted on. With stamps 5, 5, 4, 7 the first
    // and the last act; the repeat and the late older one are dropped.
    if (event.Duration <= lastStamp) return false;
    lastStamp = event.Duration;
    return true;
}

// The first payload byte, or none (with the warning) for a missing or empty payload.
std::optional<uint8_t> FirstPayloadByte(const Event& event) {
    // The emptiness test must come before front(), which is undefined on an empty container.
    if (event.Payload && !event.Payload->empty()) return event.Payload->front();
    engine::log::Warning("payload is empty");
    return std::nullopt;
}

}  // namespace

void OtherPlayer::Start() {
    fsm = FsmUtils::FindFsmOnObject(gameObject(), kFsmName);
    groundLayerMask = engine::Layers::Mask("Ground");
    TakeTotalMeters();
    // The assignment gives milliseconds: 50 becomes 0.05 s. Without an assignment the interval
    // stays 0 and OnUpdate uses the latest lateral position directly, until OnPlayerUpdate has
    // measured a real interval.
    if (const std::shared_ptr<const JoinMatchMessage> assignment = LevelSceneSettingsFor(gameObject()).assignment)
        updateInterval = static_cast<float>(assignment->updateInterval) / 1000.0f;
    Wire(true);
}

void OtherPlayer::OnDestroy() { Wire(false); }

// Both branches must list the same handlers: one left out of the second would stay registered for
// a destroyed object. The flag turns a repeated call into a no-op, also when OnDestroy comes
// without a Start.
void OtherPlayer::Wire(bool subscribe) {
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
    if (subscribe) {
        NotificationCenter::Subscribe<&OtherPlayer::OnPlayerUpdate>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnCurrentMeter>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnTileDefault>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnGameStarted>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnGameFinished>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnUpdate>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnNetworkError>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnOtherPlayerReachedFinish>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnPlayerLeft>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnOtherPlayerCollectedSpeedBuff>(this);
        NotificationCenter::Subscribe<&OtherPlayer::OnPlayerHit>(this);
    } else {
        NotificationCenter::Unsubscribe<&OtherPlayer::OnPlayerUpdate>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnCurrentMeter>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnTileDefault>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnGameStarted>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnGameFinished>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnUpdate>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnNetworkError>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnOtherPlayerReachedFinish>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnPlayerLeft>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnOtherPlayerCollectedSpeedBuff>(this);
        NotificationCenter::Unsubscribe<&OtherPlayer::OnPlayerHit>(this);
    }
}

// The track reports its length when it has been generated, which may be after this runner
// started; the value is taken again when the race starts. Until it is known (0) nothing limits
// the meters.
void OtherPlayer::TakeTotalMeters() {
    // A length of 0 from the controller does not overwrite one taken earlier.
    if (GameController* controller = GameController::Instance())
        if (controller->TotalMeters() > 0) totalMeters = controller->TotalMeters();
}

void OtherPlayer::SendEvent(const char* event) const {
    // A missing machine was reported once when the runner started; the runner still moves.
    if (fsm != nullptr) fsm->SendEvent(event);
}

// Before the first frame message there is only the engine clock to ask. Afterwards the frame's own
// time is used, because OnUpdate compares it with lastUpdateTime.
float OtherPlayer::LastFrameTime() const { return update ? update->Time : engine::Time::time(); }

// The ray starts above the middle of the track (x = 0), not above the runner's lane, at the z of
// the last placement. With a maxHeightLevel of 10 and an upright runner it starts at y = 10 and,
// being 20 long, reaches down to y = -10.
float OtherPlayer::GroundHeight() const {
    const engine::Transform& own = transform();
    const glm::vec3 origin(0.0f, maxHeightLevel, own.position().z);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, -own.up(), hit, maxHeightLevel2, groundLayerMask)) return hit.point.y;
    return maxHeightLevel;
}

// --- race frame ---

void OtherPlayer::OnTileDefault(const TileDefaultEvent& message) {
    maxHeightLevel = message.MaxHeightLevel;
    maxHeightLevel2 = 2.0f * message.MaxHeightLevel;
    // Both are set, so the runner moves at the default speed until its first update corrects it.
    speed = defaultSpeed = message.DefaultSpeed;
    speedServerTimeOut = message.SpeedServerTimeOut;
    speedCorrectionFactor = message.SpeedCorrectionFactor;
}

void OtherPlayer::OnGameStarted(const GameStartedEvent&) {
    gameStarted = true;
    // The time-out counts from the start of the race, so waiting time before it does not use it
    // up.
    lastUpdateTime = LastFrameTime();
    // The place where the runner stands becomes its lateral target; without updates it settles
    // there and not at 0.
    positionX = transform().position().x;
    TakeTotalMeters();
}

// From here on OnUpdate keeps the runner on the ground but no longer advances its meters.
void OtherPlayer::OnGameFinished(const GameFinishedEvent&) { gameStarted = false; }

void OtherPlayer::OnUpdate(const UpdateEvent& message) {
    // Stored first, so that LastFrameTime gives this frame's time to handlers that run later.
    update = message;
    engine::Transform& own = transform();
    const glm::vec3 position = own.position();
    const float y = GroundHeight();
    if (!gameStarted) {
        own.SetPosition(glm::vec3(position.x, y, position.z));
        return;
    }

    // A correction holds only while updates keep coming. With a time-out of 2 s and the last
    // update at 10.0, frames after 12.0 run at the default speed, so an old correction cannot
    // carry the runner further and further off.
    if (message.Time > lastUpdateTime + speedServerTimeOut) speed = defaultSpeed;
    currentMeters += message.DeltaTime * speed;
    if (totalMeters > 0) currentMeters = std::min(currentMeters, static_cast<float>(totalMeters));
    if (speed < kSlowSpeed)
        engine::log::Info("speed: " + std::to_string(speed) + ", currentMeters: " + std::to_string(currentMeters) +
                          " " + gameObject()->name());
    NotificationCenter::Publish(OtherPlayerCurrentMeterEvent(index, currentMeters));

    // Between two updates the runner slides from the previous lateral position to the latest.
    // Two updates in one frame measure an interval of 0: the latest position then holds at once.
    float t = 1.0f;
    // With an interval of 0.1 s, a frame 0.05 s after the update gives t = 0.5: between x = 1 and
    // x = 3 the runner stands at 2. The clamp holds it at the latest position when the next update
    // is late.
    if (updateInterval > 0.0f) t = std::clamp((message.Time - lastUpdateTime) / updateInterval, 0.0f, 1.0f);
    const float x = lastPositionX + (positionX - lastPositionX) * t;
    // A runner at 120 m with the local one at 115 m is placed at z = 5; a runner behind gets a
    // negative z.
    own.SetPosition(glm::vec3(x, y, currentMeters - currentPlayerPosition));
}

// --- this runner's updates ---

void OtherPlayer::OnPlayerUpdate(const PlayerUpdateEvent& message) {
    // Each runner hears the updates of all runners and picks out its own.
    if (message.Update == nullptr || message.Update->Index != index) return;
    const PlayerUpdate& entry = *message.Update;

    for (const Event& event : entry.Events) {
        switch (event.Type) {
            case PlayerEventType::Jump:
                if (IsNew(event, lastJumpDuration)) SendEvent(kJumps);
                break;
            case PlayerEventType::Duck:
                if (IsNew(event, lastDuckDuration)) SendEvent(kDucks);
                break;
            case PlayerEventType::Stumble:
                if (!IsNew(event, lastStumbleDuration)) break;
                SendEvent(kStumbles);
                // A stumble without a payload is valid and destroys nothing; only a payload too
                // short for the 32-bit number is worth a warning.
                if (event.Payload) {
                    if (event.Payload->size() >= 4)
                        NotificationCenter::Publish(DestroyObstacleEvent(Int32OfEventPayload(*event.Payload)));
                    else
                        engine::log::Warning("stumble payload shorter than 4 bytes");
                }
                break;
            case PlayerEventType::Punch: {
                if (!IsNew(event, lastPunchDuration)) break;
                const std::optional<uint8_t> side = FirstPayloadByte(event);
                // Set before the event is sent, so that the state machine finds the right side
                // when it reacts. A missing payload or a 1 means left, any other byte not left.
                if (fsm != nullptr) fsm->SetBool(kPlayPunchLeft, !side || *side == 1);
                SendEvent(kPunches);
                break;
            }
            case PlayerEventType::Hit: {
                if (!IsNew(event, lastHitDuration)) break;
                const std::optional<uint8_t> puncher = FirstPayloadByte(event);
                SendEvent(kHit);
                // This class listens to PlayerHitEvent too, so the message also reaches
                // OnPlayerHit. Without a payload the puncher is given as 0.
                NotificationCenter::Publish(PlayerHitEvent(index, puncher ? *puncher : 0));
                break;
            }
            case PlayerEventType::Speed:
                // A pick-up and a punch share one stamp.
                if (IsNew(event, lastPunchDuration)) SendEvent(kCollidedSpeed);
                break;
            case PlayerEventType::Collect:
            default:
                break;
        }
    }

    if (entry.Position) {
        // The old target has to be saved before it is overwritten; it is where the next slide
        // starts.
        lastPositionX = positionX;
        positionX = entry.Position->X;
        // Faster while the estimate lags the reported distance, slower while it is ahead.
        speed = defaultSpeed + (entry.Position->Z - currentMeters) * speedCorrectionFactor;
    } else {
        engine::log::Warning("update without a position for " + gameObject()->name());
    }

    const float now = LastFrameTime();
    // The measured gap replaces the assigned interval: updates at 4.0 and 4.1 give 0.1 s. An
    // update without a position counts here too and so also holds off the time-out.
    updateInterval = now - lastUpdateTime;
    lastUpdateTime = now;
}

// --- other messages ---

void OtherPlayer::OnPlayerHit(const PlayerHitEvent& message) {
    // The two tests are independent: when runner 3 punches runner 2, the object of runner 2
    // answers through the first line and that of runner 3 through the second.
    if (message.IndexOfPlayer == index) NotificationCenter::Publish(OtherPlayerHitPlayerEvent(index));
    if (message.IndexOfPuncher == index) NotificationCenter::Publish(PlayerHitOtherPlayerEvent(index));
}

void OtherPlayer::OnCurrentMeter(const CurrentMeterEvent& message) { currentPlayerPosition = message.Meter; }

void OtherPlayer::OnOtherPlayerReachedFinish(const OtherPlayerReachedFinishEvent& message) {
    if (message.Index == index) SendEvent(kFinishedLineReached);
}

void OtherPlayer::OnOtherPlayerCollectedSpeedBuff(const OtherPlayerCollectedSpeedBuffEvent& message) {
    // The same reaction as to a Speed event, but without a stamp, since this message is not
    // repeated by updates.
    if (message.PlayerIndex == index) SendEvent(kCollidedSpeed);
}

void OtherPlayer::OnPlayerLeft(const PlayerLeftEvent& message) {
    if (message.PlayerIndex != index) return;
    engine::log::Warning("Player Left: " + gameObject()->name());
    // The subscriptions end in OnDestroy.
    engine::Engine::Get().Destroy(gameObject());
}

// The object is only switched off, so its subscriptions remain until it is destroyed.
void OtherPlayer::OnNetworkError(const NetworkErrorEvent&) { gameObject()->SetActive(false); }

}  // namespace rampion
