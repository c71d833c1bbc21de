#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "game/persistence/SeededRandom.h"

using namespace rampion;
using namespace rampion::seeded_random_constants;

namespace {
// Multiplicative inverse modulo 2^32 of an odd number (Newton's iteration).
uint32_t InverseMod2_32(uint32_t a) {
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}
}  // namespace

TEST(SeededRandom, MinimalStandardPartMatchesTheKnownCheckValue) {
    // seed1 = (0 % (2^31 - 2)) + 1 = 1; the minimal standard reaches 1043618065 after 10000 steps.
    Random1 random(0, 0);
    EXPECT_EQ(random.seed1, 1);
    for (int i = 0; i < 10000; ++i) random.Next();
    EXPECT_EQ(random.seed1, 1043618065);
}

TEST(SeededRandom, CongruentialPartAndCombinedValue) {
    Random1 random(12345, -987654321);
    uint32_t lcg = static_cast<uint32_t>(-987654321);
    int64_t ms = 12345 % 2147483646 + 1;
    for (int i = 0; i < 1000; ++i) {
        lcg = lcg * kMixingMultiplier + kRandom1Addend;
        ms = (ms * 16807) % 2147483647;
        const int32_t expected = static_cast<int32_t>(static_cast<uint32_t>(ms) ^ lcg);
        ASSERT_EQ(random.Next(), expected) << "step " << i;
    }
}

TEST(SeededRandom, MinusOneGivesAFixedMinimalStandardPart) {
    Random1 random(-1, 7);
    EXPECT_EQ(random.seed1, 0);
    for (int i = 0; i < 5; ++i) {
        random.Next();
        EXPECT_EQ(random.seed1, 2147483647);
    }
}

TEST(SeededRandom, EqualBoundsAndZeroMaximumDoNotAdvance) {
    Random1 random(42, 43);
    const Random1 before = random;
    EXPECT_EQ(random.Range(5, 5), 0);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.seed1, before.seed1);
    EXPECT_EQ(random.seed2, before.seed2);
}

TEST(SeededRandom, SameSeedsGiveTheSameSequenceForEveryOperation) {
    Random1 a(2024, -77), b(2024, -77);
    for (int i = 0; i < 200; ++i) {
        switch (i % 4) {
            case 0: ASSERT_EQ(a.Next(), b.Next()); break;
            case 1: ASSERT_EQ(a.Next(17), b.Next(17)); break;
            case 2: ASSERT_EQ(a.Range(-3, 9), b.Range(-3, 9)); break;
            default: ASSERT_EQ(a.Range(0.0f, 100.0f), b.Range(0.0f, 100.0f)); break;
        }
    }
}

TEST(SeededRandom, RangesStayInsideTheirBounds) {
    Random1 random(99, 100);
    for (int i = 0; i < 10000; ++i) {
        const int v = random.Range(0, 100);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 99);
        const int n = random.Next(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        const float f = random.Range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
    }
}

TEST(SeededRandom, FloatRangeCanReachItsUpperBound) {
    // With s1 = -1 the minimal-standard part is 2^31 - 1; choose seed2 so that the congruential
    // step gives 0. The combined value is then 2^31 - 1, which rounds to 2^31 as a float.
    const uint32_t seed2 = (0u - kRandom1Addend) * InverseMod2_32(kMixingMultiplier);
    Random1 random(-1, static_cast<int32_t>(seed2));
    EXPECT_EQ(random.Range(0.0f, 1.0f), 1.0f);
}

TEST(SeededRandom, MostNegativeCombinedValueKeepsItsSign) {
    // Combined value -2^31: the congruential part must be 0x80000000 ^ 0x7FFFFFFF = 0xFFFFFFFF.
    const uint32_t seed2 = (0xFFFFFFFFu - kRandom1Addend) * InverseMod2_32(kMixingMultiplier);
    Random1 random(-1, static_cast<int32_t>(seed2));
    EXPECT_LT(random.Range(10, 20), 10);
}

TEST(SeededRandom, ZeroSeedsAreReplaced) {
    EXPECT_EQ(Random2(0).seed, kZeroReplacement);
    EXPECT_EQ(Random3(0).seed, kZeroReplacement);
    EXPECT_EQ(Random2(5).seed, 5);
}

TEST(SeededRandom, Random2AdvancesAndRandom3DoesNot) {
    Random2 r2(3);
    const int32_t first = r2.Next();
    EXPECT_EQ(static_cast<uint32_t>(first), 3u * kMixingMultiplier + kRandom2Addend);
    EXPECT_NE(r2.Next(), first);
    Random3 r3(-3);
    EXPECT_EQ(r3.Next(), -6);
    EXPECT_EQ(r3.Next(), -6);
    EXPECT_EQ(Random3(0x40000000).Next(), INT32_MIN);
}
