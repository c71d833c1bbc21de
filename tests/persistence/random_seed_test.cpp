// Seeds from the engine's unseeded draws: [0, 1] times 2^31, truncated, and the top of the
// int32 range for a draw of exactly 1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "shared/persistence/RandomSeed.h"

namespace {

using rampion::SeedFromDraw;

TEST(RandomSeed, EveryDrawInZeroToOneGivesASeedInRange) {
    struct Case {
        float draw;
        int32_t seed;
    };
    const Case cases[] = {
        {0.0f, 0},
        {std::ldexp(1.0f, -31), 1},
        {std::ldexp(1.0f, -32), 0},  // truncated, not rounded
        {0.5f, 1 << 30},
        {std::nextafter(1.0f, 0.0f), 2147483520},  // 2^31 - 128: the largest draw below 1
        {1.0f, std::numeric_limits<int32_t>::max()},
        // Outside [0, 1] the draw is held to the range.
        {-0.25f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1.5f, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(SeedFromDraw(c.draw), c.seed) << "draw " << c.draw;
}

TEST(RandomSeed, TheEnginesDrawOfExactlyOneGivesTheTopSeed) {
    // This seed makes the engine's first draw exactly 1.0.
    engine::Random::InitState(14784396);
    EXPECT_EQ(rampion::RandomSeed(), std::numeric_limits<int32_t>::max());
}

}  // namespace
