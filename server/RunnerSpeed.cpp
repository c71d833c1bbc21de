/*
 * Keeps one runner's speed as a base plus a modifier that the buff raises and the hit lowers.
 * Stumble, SpeedBuff and Hit only set a flag and an end time; Update, called with the same clock,
 * clears what is due and then works out the speed.
 */
#include "RunnerSpeed.h"

#include <cmath>

#include "game/runner/SpeedController.h"

namespace rampion::server {
namespace {

// Rounds instead of truncating, since a float such as 0.29 is stored slightly low and would become
// 289 ms.
Millis ToMillis(float seconds) { return static_cast<Millis>(std::lround(static_cast<double>(seconds) * 1000.0)); }

const Millis kStumbleTime = ToMillis(SpeedController::stumbleTime);
const Millis kBuffTime = ToMillis(SpeedController::speedBuffTime);
const Millis kHitTime = ToMillis(SpeedController::playerHitTime);

}  // namespace

float RunnerSpeed::Init() {
    speed_ = SpeedController::levelSpeed;
    modifier_ = 0.0f;
    stumbleActive_ = buffActive_ = hitActive_ = false;
    return speed_;
}

void RunnerSpeed::Stumble(Millis now) {
    speed_ = SpeedController::stumbleSpeed;
    stumbleActive_ = true;
    stumbleEnd_ = now + kStumbleTime;
}

void RunnerSpeed::SpeedBuff(Millis now) {
    // Added only on the inactive-to-active change, because Update takes it off once; adding it
    // again would leave the runner fast for good.
    if (!buffActive_) {
        modifier_ += SpeedController::speedBuffModifier;
        buffActive_ = true;
    }
    buffEnd_ = now + kBuffTime;
}

void RunnerSpeed::Hit(Millis now) {
    if (!hitActive_) {
        modifier_ -= SpeedController::playerHitModifier;
        hitActive_ = true;
    }
    hitEnd_ = now + kHitTime;
}

float RunnerSpeed::Update(float diff, Millis now) {
    if (stumbleActive_ && now >= stumbleEnd_) {
        stumbleActive_ = false;
        speed_ = SpeedController::levelSpeed;
    }
    if (buffActive_ && now >= buffEnd_) {
        buffActive_ = false;
        modifier_ -= SpeedController::speedBuffModifier;
    }
    if (hitActive_ && now >= hitEnd_) {
        hitActive_ = false;
        modifier_ += SpeedController::playerHitModifier;
    }
    // A stumble overrides the catch-up curve and the modifier, though buffs and hits above still
    // run out on time.
    if (stumbleActive_) return speed_;
    speed_ = (diff > 0.0f ? SpeedController::GetCatchUpSpeed(diff) : SpeedController::levelSpeed) + modifier_;
    return speed_;
}

}  // namespace rampion::server
