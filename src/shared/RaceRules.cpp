#include "shared/RaceRules.h"

#include <cmath>

namespace rampion::race {

float CatchUpSpeed(float diff) {
    // Every step in single precision and in this order, so that a simulated race repeats to
    // the last bit wherever it runs; a different rounding moves the runners apart over a race.
    const float d = (diff - 5.0f) - 1.0f;
    // Infinitely far behind is the curve's limit, not infinity over infinity.
    const float flattened =
        std::isinf(d) ? std::copysign(1.0f, d) : d / ((std::fabs(d) + 1.0f) + kCatchUpFlatFactor);
    return ((flattened + 0.2f) / kCatchUpSpeedFactor + 1.0f) * kLevelSpeed;
}

bool PunchReaches(float playerX, float playerZ, float otherX, float otherZ) {
    return otherZ <= playerZ + kPunchReachAhead && otherZ + kPunchReachBehind >= playerZ &&
           std::fabs(otherX - playerX) <= kPunchReachSide;
}

}  // namespace rampion::race
