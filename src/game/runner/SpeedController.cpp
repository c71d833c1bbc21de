/*
 * Derives a speed from the gap to the chased runner plus the running sum of timed effects. A
 * stumble changes the speed at once, while a buff or hit shows only at the next UpdateSpeed.
 */
#include "game/runner/SpeedController.h"

#include <cmath>

#include "engine/core/Time.h"

namespace rampion {

float SpeedController::InitSpeed() {
    speed = levelSpeed;
    speedModifier = 0.0f;
    stumbleIsActive = false;
    speedBuffIsActive = false;
    playerHitIsActive = false;
    return speed;
}

void SpeedController::SetStumbleSpeed() {
    speed = stumbleSpeed;
    stumbleIsActive = true;
    disableStumbleTime = engine::Time::time() + stumbleTime;
}

void SpeedController::SetSpeedBuffSpeed() {
    // The flag keeps the sum balanced: added once here, taken off once in UpdateSpeed. Adding
    // again for a second buff would leave a remainder after it ends.
    if (!speedBuffIsActive) {
        speedModifier += speedBuffModifier;
        speedBuffIsActive = true;
    }
    disableSpeedBuffTime = engine::Time::time() + speedBuffTime;
}

void SpeedController::SetPlayerHitSpeed() {
    if (!playerHitIsActive) {
        speedModifier -= playerHitModifier;
        playerHitIsActive = true;
    }
    disablePlayerHitTime = engine::Time::time() + playerHitTime;
}

float SpeedController::UpdateSpeed(float diff) {
    const float now = engine::Time::time();
    if (stumbleIsActive && now >= disableStumbleTime) {
        stumbleIsActive = false;
        speed = levelSpeed;
    }
    if (speedBuffIsActive && now >= disableSpeedBuffTime) {
        speedBuffIsActive = false;
        speedModifier -= speedBuffModifier;
    }
    if (playerHitIsActive && now >= disablePlayerHitTime) {
        playerHitIsActive = false;
        speedModifier += playerHitModifier;
    }
    // Checked after the expiries, so the update that ends a stumble already returns the normal
    // speed.
    if (stumbleIsActive) return speed;
    speed = (diff > 0.0f ? GetCatchUpSpeed(diff) : levelSpeed) + speedModifier;
    return speed;
}

}  // namespace rampion
