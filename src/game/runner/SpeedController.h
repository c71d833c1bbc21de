#pragma once
// The speed law of every runner the client simulates itself: the offline server simulator's
// model of the local runner and each computer opponent carry one on their object.
//
// A runner behind the one it chases gets a little extra speed (rubber banding), a runner that
// leads or is level runs at the level speed. A stumble pins the speed low for a while; a speed
// buff adds to it and a punch hit takes from it, each for a fixed time. Modifiers only end
// inside UpdateSpeed, at the first update at or after their end time, and they keep running
// while the runner stumbles. Every figure is a 32-bit float and the catch-up curve is evaluated
// in a fixed order, so that every client and the simulator agree to the last bit.
#include "engine/scene/Component.h"
#include "shared/RaceRules.h"

namespace rampion {

class SpeedController : public engine::ComponentOf<SpeedController> {
public:
    // The race's rules, under the names the game's code knows them by.
    static constexpr float levelSpeed = race::kLevelSpeed;
    static constexpr float stumbleSpeed = race::kStumbleSpeed;
    static constexpr float stumbleTime = race::kStumbleSeconds;
    static constexpr float playerHitTime = race::kPlayerHitSeconds;
    static constexpr float flatFactor = race::kCatchUpFlatFactor;
    static constexpr float speedFactor = race::kCatchUpSpeedFactor;
    static constexpr float speedBuffModifier = race::kSpeedBuffModifier;
    static constexpr float speedBuffTime = race::kSpeedBuffSeconds;
    static constexpr float playerHitModifier = race::kPlayerHitModifier;

    // Last computed speed, in meters per second.
    float speed = levelSpeed;
    // Sum of the active buff and hit.
    float speedModifier = 0.0f;
    // Each timed effect, and the engine time at which it ends.
    bool stumbleIsActive = false;
    float disableStumbleTime = 0.0f;
    bool speedBuffIsActive = false;
    float disableSpeedBuffTime = 0.0f;
    bool playerHitIsActive = false;
    float disablePlayerHitTime = 0.0f;

    // A fresh race: level speed, no effect active. Returns the speed.
    float InitSpeed();
    // Speed pinned to stumbleSpeed for stumbleTime seconds from now.
    void SetStumbleSpeed();
    // Adds speedBuffModifier unless a buff is already active; a second buff only moves the end
    // to speedBuffTime seconds from now.
    void SetSpeedBuffSpeed();
    // Takes playerHitModifier unless a hit is already active; a second hit only moves the end.
    void SetPlayerHitSpeed();
    // Ends what is due and returns the new speed. `diff`: meters the chased runner is ahead of
    // this one (positive when this runner is behind).
    float UpdateSpeed(float diff);

    // The base speed of a runner `diff` meters behind: just below levelSpeed near 0, levelSpeed
    // at 0.75, rising towards levelSpeed * 1.2 far behind.
    static float GetCatchUpSpeed(float diff) { return race::CatchUpSpeed(diff); }
};

}  // namespace rampion
