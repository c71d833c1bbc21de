#include "shared/persistence/RandomSeed.h"

#include <cmath>
#include <limits>

#include "shared/core/Random.h"

namespace rampion {

int32_t SeedFromDraw(float draw) {
    // Every float in [0, 1) times 2^31 is exact in a double and below 2^31, so truncation is exact.
    if (!(draw > 0.0f)) return 0;  // NaN as well
    if (draw >= 1.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(static_cast<double>(draw) * 2147483648.0);
}

int32_t RandomSeed() { return SeedFromDraw(engine::Random::value()); }

}  // namespace rampion
