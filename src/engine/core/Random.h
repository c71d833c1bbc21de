#pragma once
// The engine's uniform random source (not the game's seeded generators: those are a contract
// between parties; this one only has to look random, and is repeatable when seeded).
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // A value in [0, 1], both ends included.
    static float value();
    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both ends included.
    static float Range(float min, float max);
};

}  // namespace engine
