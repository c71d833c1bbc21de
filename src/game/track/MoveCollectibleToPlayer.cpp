#include "game/track/MoveCollectibleToPlayer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/presentation/Tween.h"

namespace rampion {

namespace {
// The coin flies to the runner's chest, not its feet.
constexpr glm::vec3 kTargetAboveModel{0.0f, 1.0f, 0.0f};
}  // namespace

void MoveCollectibleToPlayer::FindParts() {
    colliderObject = GetComponent<engine::Collider>();
    tweenScript = GetComponent<TweenPosition>();
}

void MoveCollectibleToPlayer::Start() {
    FindParts();
    NotificationCenter::Subscribe<&MoveCollectibleToPlayer::OnPlayerPosition>(this);
}

void MoveCollectibleToPlayer::OnDestroy() {
    // Also when it never started: taking out what is not in the list changes nothing.
    NotificationCenter::Unsubscribe<&MoveCollectibleToPlayer::OnPlayerPosition>(this);
}

void MoveCollectibleToPlayer::MoveToPlayer() {
    // A coin that has just come onto the track can be pulled in before its first frame.
    if (!started()) FindParts();
    if (colliderObject) colliderObject->SetEnabled(false);
    // The tween writes the local position every frame; it would pull the coin back to its tile.
    if (tweenScript) tweenScript->SetEnabled(false);
    speed = engine::Time::time() + kFlightSeconds;
    gameObject()->SetParent(nullptr, true);
    engine::Destroy(gameObject(), kFlightSeconds);
    moveToPlayer = true;
}

void MoveCollectibleToPlayer::OnPlayerPosition(const PlayerPositionEvent& message) {
    // A coin switched off (already collected) is out of the race even if it was flying.
    if (!moveToPlayer || !isActiveAndEnabled()) return;
    glm::vec3 model = message.Position;
    if (message.CurrentPlayerModel != nullptr) {
        model = message.CurrentPlayerModel->position();
    } else if (!warnedNoModel_) {
        warnedNoModel_ = true;
        engine::log::Warning("PlayerPositionEvent without the runner's model; coin '" + name() +
                             "' flies to the runner's position");
    }
    const glm::vec3 target = model + kTargetAboveModel;
    const float now = engine::Time::time();
    const float t = std::clamp(1.0f - (speed - now), 0.0f, 1.0f);
    engine::Transform& self = transform();
    const glm::vec3 position = self.position();
    if (glm::distance(position, target) <= kArrivalDistance) {
        moveToPlayer = false;
        NotificationCenter::Publish(CoinMovedToPlayerEvent(gameObject()));
        return;
    }
    // From where the coin is now: it closes in faster every frame and is at the target by t = 1.
    self.SetPosition(position + (target - position) * t);
}

}  // namespace rampion
