/*
 * Start stores the local position and subscribes, and each position report then rebuilds the
 * position from that stored value until OnDestroy unsubscribes.
 */
#include "game/presentation/UpdatePositionFromPlayer.h"

#include "engine/scene/Transform.h"
#include "game/foundation/NotificationCenter.h"

namespace rampion {

void UpdatePositionFromPlayer::Start() {
    startPosition = transform().localPosition;
    NotificationCenter::Subscribe<&UpdatePositionFromPlayer::OnPlayerPosition>(this);
}

void UpdatePositionFromPlayer::OnDestroy() {
    NotificationCenter::Unsubscribe<&UpdatePositionFromPlayer::OnPlayerPosition>(this);
}

void UpdatePositionFromPlayer::OnPlayerPosition(const PlayerPositionEvent& message) {
    // The runner's world height is added to a local one: a start height of 3 and a runner at 2
    // give 5.
    transform().localPosition = {startPosition.x, startPosition.y + message.Position.y, startPosition.z};
}

}  // namespace rampion
