/*
 * Works out a runner's speed from timed effects. A stumble replaces the speed at once, while buff
 * and hit share one modifier, so they add up, and show only when Update next computes the speed.
 * Effects end only in Update or Init, so a late Update prolongs them.
 */
#include "RunnerSpeed.h"

#include <cmath>

#include "shared/RaceRules.h"

namespace rampion::server {
namespace {

Millis ToMillis(float seconds) { return static_cast<Millis>(std::lround(static_cast<double>(seconds) * 1000.0)); }

const Millis kStumbleTime = ToMillis(race::kStumbleSeconds);
const Millis kBuffTime = ToMillis(race::kSpeedBuffSeconds);
const Millis kHitTime = ToMillis(race::kPlayerHitSeconds);

}  // namespace

float RunnerSpeed::Init() {
    speed_ = race::kLevelSpeed;
    modifier_ = 0.0f;
    stumbleActive_ = buffActive_ = hitActive_ = false;
    return speed_;
}

void RunnerSpeed::Stumble(Millis now) {
    speed_ = race::kStumbleSpeed;
    stumbleActive_ = true;
    stumbleEnd_ = now + kStumbleTime;
}

void RunnerSpeed::SpeedBuff(Millis now) {
    if (!buffActive_) {
        // Added only when no buff is running, because Update takes it off just once; a second
        // helping would outlast the buff.
        modifier_ += race::kSpeedBuffModifier;
        buffActive_ = true;
    }
    buffEnd_ = now + kBuffTime;
}

void RunnerSpeed::Hit(Millis now) {
    if (!hitActive_) {
        modifier_ -= race::kPlayerHitModifier;
        hitActive_ = true;
    }
    hitEnd_ = now + kHitTime;
}

float RunnerSpeed::Update(float diff, Millis now) {
    if (stumbleActive_ && now >= stumbleEnd_) {
        stumbleActive_ = false;
        speed_ = race::kLevelSpeed;
    }
    if (buffActive_ && now >= buffEnd_) {
        buffActive_ = false;
        modifier_ -= race::kSpeedBuffModifier;
    }
    if (hitActive_ && now >= hitEnd_) {
        hitActive_ = false;
        modifier_ += race::kPlayerHitModifier;
    }
    // Buff and hit may start or end during a stumble; the modifier follows them but does not show
    // until the stumble is over.
    if (stumbleActive_) return speed_;
    speed_ = (diff > 0.0f ? race::CatchUpSpeed(diff) : race::kLevelSpeed) + modifier_;
    return speed_;
}

}  // namespace rampion::server
