#pragma once
// The game's deterministic seeded generators. Two parties that build one from the same seeds draw
// the same numbers: the track generator and the match key on every client of a match (and on the
// match server), and the writer and reader of a save file. The arithmetic is therefore a contract:
// signed 32-bit with wrap-around, division and remainder truncating towards zero.
#include <cstdint>

namespace rampion {

// The four constants every party must share. Both linear congruential sequences have the full
// period 2^32: the multiplier is 1 mod 4 and both addends are odd.
namespace seeded_random_constants {
inline constexpr uint32_t kMixingMultiplier = 1664525u;
inline constexpr uint32_t kRandom1Addend = 1013904223u;
inline constexpr uint32_t kRandom2Addend = 2891336453u;
inline constexpr int32_t kZeroReplacement = 0x2545F491;
}  // namespace seeded_random_constants

// Park-Miller minimal standard on seed1 xor a linear congruential sequence on seed2.
class Random1 {
public:
    Random1(int32_t s1, int32_t s2);
    ~Random1();
    Random1(const Random1&) = default;
    Random1& operator=(const Random1&) = default;

    int32_t Next();
    // 0 without advancing when maxValue is 0, otherwise |x| % maxValue.
    int32_t Next(int32_t maxValue);
    // 0 (not rangeFrom) without advancing when the bounds are equal.
    int32_t Range(int32_t rangeFrom, int32_t rangeTo);
    // Always advances; can return rangeTo itself.
    float Range(float rangeFrom, float rangeTo);

    int32_t seed1;
    int32_t seed2;
};

// A plain 32-bit linear congruential sequence.
class Random2 {
public:
    explicit Random2(int32_t s);
    ~Random2();
    Random2(const Random2&) = default;
    Random2& operator=(const Random2&) = default;
    int32_t Next();

    int32_t seed;
};

// Holds one value and does not advance.
class Random3 {
public:
    explicit Random3(int32_t s);
    ~Random3();
    Random3(const Random3&) = default;
    Random3& operator=(const Random3&) = default;
    int32_t Next() const;

    int32_t seed;
};

}  // namespace rampion
