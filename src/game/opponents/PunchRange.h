#pragma once
// Whether a punch reaches: the target at most 1 meter behind the puncher, at most 2 meters ahead
// and at most 1.5 meters to the side. The offline simulator decides every computer opponent's
// punch with it, and the runner spawner the local runner's, so both sides of an offline race
// measure reach alike.
#include <cmath>

namespace rampion {

struct PunchRange {
    static constexpr float kAhead = 2.0f;
    static constexpr float kBehind = 1.0f;
    static constexpr float kSide = 1.5f;

    // Puncher at (punchX, punchZ), target at (targetX, targetZ); z in meters covered.
    static bool PlayerIsWithinRange(float punchX, float punchZ, float targetX, float targetZ) {
        return targetZ <= punchZ + kAhead && targetZ + kBehind >= punchZ && std::fabs(targetX - punchX) <= kSide;
    }
};

}  // namespace rampion
