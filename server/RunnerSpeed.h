#pragma once
// The speed law as the match server applies it to each runner: the race's catch-up curve and
// constants, with the stumble, speed buff and hit timed on the match's own clock (milliseconds
// given by the caller) instead of the engine's.
#include "ServerTime.h"
#include "shared/RaceRules.h"

namespace rampion::server {

class RunnerSpeed {
public:
    // Level speed, no effect active.
    float Init();
    void Stumble(Millis now);
    // A second buff only moves the end.
    void SpeedBuff(Millis now);
    // A second hit only moves the end.
    void Hit(Millis now);
    // Ends what is due at `now` and returns the new speed. `diff`: meters the leader is ahead.
    float Update(float diff, Millis now);

    float speed() const { return speed_; }
    bool stumbling() const { return stumbleActive_; }
    bool buffed() const { return buffActive_; }
    bool hit() const { return hitActive_; }

private:
    float speed_ = race::kLevelSpeed;
    float modifier_ = 0.0f;
    bool stumbleActive_ = false;
    Millis stumbleEnd_ = 0;
    bool buffActive_ = false;
    Millis buffEnd_ = 0;
    bool hitActive_ = false;
    Millis hitEnd_ = 0;
};

}  // namespace rampion::server
