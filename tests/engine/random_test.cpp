#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"

namespace {

// Starts an engine as a launch would and draws its first numbers. Four draws of 31 bits each make a
// chance repeat of two unseeded starts vanishingly unlikely (about 2^-124).
std::vector<int> FirstDraws(std::optional<uint32_t> seed) {
    engine::log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.seed = seed;
    engine::Engine engine(config);
    std::vector<int> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(engine::Random::Range(0, INT_MAX));
    engine::log::SetConsoleEnabled(true);
    return draws;
}

}  // namespace

TEST(EngineRandom, UnseededEnginesStartFromFreshEntropy) {
    // A seeded engine in between puts the source into a known state each time, so an unseeded
    // engine that merely carried on from that state would draw the same numbers twice, as every
    // launch did with a fixed default seed.
    FirstDraws(1u);
    const std::vector<int> first = FirstDraws(std::nullopt);
    FirstDraws(1u);
    const std::vector<int> second = FirstDraws(std::nullopt);
    EXPECT_NE(first, second);
}

TEST(EngineRandom, TheSameSeedGivesTheSameNumbers) {
    const std::vector<int> seeded = FirstDraws(42u);
    FirstDraws(std::nullopt);
    EXPECT_EQ(FirstDraws(42u), seeded);
    EXPECT_NE(FirstDraws(43u), seeded);
}
