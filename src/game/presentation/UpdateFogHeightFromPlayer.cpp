/*
 * Start remembers the fog's height and subscribes to the runner's position reports, and each
 * report then sets a new height until OnDestroy unsubscribes.
 */
#include "game/presentation/UpdateFogHeightFromPlayer.h"

#include "engine/render/HeightFog.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "game/foundation/NotificationCenter.h"

namespace rampion {

void UpdateFogHeightFromPlayer::Start() {
    dynamicFog = GetComponent<engine::HeightFog>();
    if (dynamicFog) startHeight = dynamicFog->height;
    NotificationCenter::Subscribe<&UpdateFogHeightFromPlayer::OnPlayerPosition>(this);
}

void UpdateFogHeightFromPlayer::OnDestroy() {
    NotificationCenter::Unsubscribe<&UpdateFogHeightFromPlayer::OnPlayerPosition>(this);
}

void UpdateFogHeightFromPlayer::RemapReferences(const engine::InstanceMap& map) {
    dynamicFog = map.RemapAs(dynamicFog);
}

void UpdateFogHeightFromPlayer::OnPlayerPosition(const PlayerPositionEvent& message) {
    // Measured from the starting height, so repeated reports do not add up: a start of 10, a
    // multiplier of 5 and a runner at 2 give 20 every time.
    if (dynamicFog) dynamicFog->height = startHeight + multiplier * message.Position.y;
}

}  // namespace rampion
