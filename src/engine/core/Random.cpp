/*
 * All draws share one Mersenne Twister, so each advances the same sequence and reseeding restarts
 * it.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}
}  // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

float Random::value() {
    // Dividing by the largest draw makes both 0 and 1 reachable.
    const uint32_t draw = Generator()();
    return static_cast<float>(static_cast<double>(draw) / 4294967295.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range consumes no draw.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes its upper bound: Range(0, 3) gives 0 to 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

// Unlike the int overload, max itself can come up.
float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
