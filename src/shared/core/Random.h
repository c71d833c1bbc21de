#pragma once
// The engine's uniform random source (not the game's seeded generators: those are a contract
// between parties; this one only has to look random, and is repeatable when seeded).
//
// Unseeded, it draws its state from the operating system's entropy, so that every launch (and
// every engine started without a seed) gets different numbers: the fallback scrambling key and the
// single-player track seeds come from here. A run that must repeat passes a seed.
#include <cstdint>

namespace engine {

class Random {
public:
    // Repeatable: the same seed gives the same numbers.
    static void InitState(uint32_t seed);
    // Fresh state from the operating system's entropy.
    static void InitFromEntropy();
    // A value in [0, 1], both ends included.
    static float value();
    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both ends included.
    static float Range(float min, float max);
};

// A second stream for what only has to look random on screen (particles). Seeded together with
// Random, from its own start, so that adding or removing a spark never shifts the numbers the
// race itself draws (the computer opponents' choices), and a seeded run still repeats.
class VisualRandom {
public:
    // A value in [0, 1], both ends included.
    static float value();
};

}  // namespace engine
