/*
 * Checks the seeded generators against formulas recomputed here and against a table of fixed
 * draws. Random1 holds two states, a minimal standard part in seed1 and a congruential part in
 * seed2; a draw steps both and joins them by exclusive or, and the bounded draws build on that
 * value. Random2 steps a single seed, while Random3 returns twice its seed and leaves it alone.
 * Since a Random1 or Random2 draw normally changes the state, the order of calls in a test
 * matters.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "shared/foundation/WrapArithmetic.h"
#include "shared/persistence/SeededRandom.h"

using namespace rampion;
using namespace rampion::seeded_random_constants;

TEST(SeededRandom, MinimalStandardPartMatchesTheKnownCheckValue) {
    // seed1 = (0 % (2^31 - 2)) + 1 = 1; the minimal standard reaches 1043618065 after 10000 steps.
    Random1 random(0, 0);
    EXPECT_EQ(random.seed1, 1);
    for (int i = 0; i < 10000; ++i) random.Next();
    EXPECT_EQ(random.seed1, 1043618065);
}

TEST(SeededRandom, CongruentialPartAndCombinedValue) {
    Random1 random(12345, -987654321);
    // Unsigned, so the multiply and add below wrap modulo 2^32; signed overflow would be
    // undefined.
    uint32_t lcg = static_cast<uint32_t>(-987654321);
    // 64 bits wide because the product with 16807 can reach about 3.6e13 before the remainder is
    // taken.
    int64_t ms = 12345 % 2147483646 + 1;
    for (int i = 0; i < 1000; ++i) {
        lcg = lcg * kMixingMultiplier + kRandom1Addend;
        ms = (ms * 16807) % 2147483647;
        // The minimal standard part stays below 2^31, so the sign of the combined value comes from
        // the top bit of the congruential part alone.
        const int32_t expected = static_cast<int32_t>(static_cast<uint32_t>(ms) ^ lcg);
        ASSERT_EQ(random.Next(), expected) << "step " << i;
    }
}

TEST(SeededRandom, MinusOneGivesAFixedMinimalStandardPart) {
    Random1 random(-1, 7);
    // -1 % (2^31 - 2) is -1 in C++, and adding 1 gives 0, which no multiplication can leave.
    // Stepping stores it as 2^31 - 1, the same residue modulo 2^31 - 1, and it stays there.
    EXPECT_EQ(random.seed1, 0);
    for (int i = 0; i < 5; ++i) {
        random.Next();
        EXPECT_EQ(random.seed1, 2147483647);
    }
}

TEST(SeededRandom, EqualBoundsAndZeroMaximumDoNotAdvance) {
    Random1 random(42, 43);
    const Random1 before = random;
    // Equal bounds give 0, not the bound itself: Range(5, 5) is not 5.
    EXPECT_EQ(random.Range(5, 5), 0);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.seed1, before.seed1);
    EXPECT_EQ(random.seed2, before.seed2);
}

TEST(SeededRandom, SameSeedsGiveTheSameSequenceForEveryOperation) {
    Random1 a(2024, -77), b(2024, -77);
    for (int i = 0; i < 200; ++i) {
        // Mixing the operations on one pair of generators also checks that each leaves the same
        // state behind, since a difference would carry into the later draws.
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
        // The integer upper bound is exclusive, while the float range below may return its upper
        // bound.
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
    const uint32_t seed2 = (0u - kRandom1Addend) * wrap::InverseOfOdd(kMixingMultiplier);
    // This seed2 is the step solved backwards: seed2 * multiplier + addend = 0 modulo 2^32. The
    // inverse exists because the multiplier is odd.
    Random1 random(-1, static_cast<int32_t>(seed2));
    EXPECT_EQ(random.Range(0.0f, 1.0f), 1.0f);
}

TEST(SeededRandom, MostNegativeCombinedValueKeepsItsSign) {
    // Combined value -2^31: the congruential part must be 0x80000000 ^ 0x7FFFFFFF = 0xFFFFFFFF.
    const uint32_t seed2 = (0xFFFFFFFFu - kRandom1Addend) * wrap::InverseOfOdd(kMixingMultiplier);
    Random1 random(-1, static_cast<int32_t>(seed2));
    // -2^31 has no positive counterpart in int32_t, so this one draw falls below the lower bound.
    // Callers cannot rely on the minimum for every possible state.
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
    // Doubling wraps: 2 * 0x40000000 = 2^31, which reads as INT32_MIN.
    EXPECT_EQ(Random3(0x40000000).Next(), INT32_MIN);
}

// Fixed values, computed once and checked by hand against the formulas. They are what every client
// of a match and every reader of a save file must draw, on every device and with every compiler
// flag: a changed constant, a changed formula, or float arithmetic that rounds differently (a fused
// multiply-add, wider intermediates) fails here. Floats are compared as bit patterns.
TEST(SeededRandom, DrawsMatchTheFixedTable) {
    struct Random1Row {
        int32_t s1, s2;
        // In this order from one generator: Next(), Next(1000), Next(-7), Range(-50, 50),
        // Range(10, 3), Range(0f, 1f), Range(-2.5f, 7.25f), Range(0.1f, 0.7f), Range(1000f, -333.3f).
        int32_t next, next1000, nextMinus7, rangeInt, rangeIntReversed;
        uint32_t range01, rangeA, rangeB, rangeReversed;
    };
    // Rows with INT32_MIN mirror those with 0. There seed1 starts at -2 + 1 = -1 instead of 1, and
    // seed2 differs in its top bit, so each combined value is the bitwise complement: 1013887736
    // becomes -1013887737. The magnitudes differ by one, hence 675 against 676 for Next(1000).
    const Random1Row random1Rows[] = {
        {0, 0, 1013887736, 675, 6, -44, 10, 0x3F79AFC7u, 0x406FABF2u, 0x3E1A1195u, 0x440F614Au},
        {0, -1, 1012255989, 456, 0, -11, 15, 0x3EF0F7BCu, 0xBFA05C6Bu, 0x3E349994u, 0x42BF9768u},
        {-1, 0, 1133579424, 885, 6, -13, 13, 0x3E797634u, 0x3F0C1EC0u, 0x3E893CE6u, 0x4474D092u},
        {-1, -1, 1135243949, 590, 0, 6, 10, 0x3F3F8998u, 0x40B18494u, 0x3EBCC0E4u, 0xC3A56690u},
        {INT32_MIN, INT32_MIN, -1013887737, 676, 5, -45, 11, 0x3F79AFC7u, 0x406FABF2u, 0x3E1A1195u, 0x440F614Au},
        {INT32_MIN, INT32_MAX, -1012255990, 457, 1, -12, 14, 0x3EF0F7BCu, 0xBFA05C6Cu, 0x3E349994u, 0x42BF9768u},
        {INT32_MAX, INT32_MIN, -1133613039, 784, 5, -42, 13, 0x3E9C8DCCu, 0x3E7B3770u, 0x3E29F63Bu, 0x440722CEu},
        {INT32_MAX, INT32_MAX, -1135276516, 277, 2, 37, 14, 0x3F4F92FDu, 0x40A7DA54u, 0x3E494B08u, 0x43105B9Cu},
        {1, 2, 1017199671, 790, 2, 36, 10, 0x3E983C3Au, 0x3FE8422Cu, 0x3EFF831Cu, 0x42F11E28u},
        {12345, -987654321, 1685730228, 48, 4, 25, 15, 0x3EFFCE83u, 0x40C2E24Cu, 0x3E74EAB0u, 0xC1221400u},
        {2147483646, 7, 1025571869, 464, 2, -15, 10, 0x3EE3B613u, 0x408C675Bu, 0x3F07634Bu, 0x438014EAu},
        {-2147483646, -7, 1002268835, 710, 4, 29, 10, 0x3F7E9C63u, 0x40809FB9u, 0x3F1C659Bu, 0x4242D790u},
    };
    for (const Random1Row& row : random1Rows) {
        SCOPED_TRACE(::testing::Message() << "Random1(" << row.s1 << ", " << row.s2 << ")");
        Random1 random(row.s1, row.s2);
        EXPECT_EQ(random.Next(), row.next);
        EXPECT_EQ(random.Next(1000), row.next1000);
        // A negative maximum still gives a result from 0 to 6, as the remainder takes its sign
        // from the dividend.
        EXPECT_EQ(random.Next(-7), row.nextMinus7);
        EXPECT_EQ(random.Range(-50, 50), row.rangeInt);
        // With reversed bounds the offset is added to the first one, so the results run upwards
        // from 10, away from 3.
        EXPECT_EQ(random.Range(10, 3), row.rangeIntReversed);
        EXPECT_EQ(std::bit_cast<uint32_t>(random.Range(0.0f, 1.0f)), row.range01);
        EXPECT_EQ(std::bit_cast<uint32_t>(random.Range(-2.5f, 7.25f)), row.rangeA);
        EXPECT_EQ(std::bit_cast<uint32_t>(random.Range(0.1f, 0.7f)), row.rangeB);
        EXPECT_EQ(std::bit_cast<uint32_t>(random.Range(1000.0f, -333.3f)), row.rangeReversed);
    }

    struct SingleSeedRow {
        int32_t seed;
        int32_t random2First, random2Second, random3;
    };
    // For Random3, INT32_MIN doubles to 0 and INT32_MAX to -2 after wrapping. Seed 0 does not give
    // 0, because the replacement seed is what gets doubled.
    const SingleSeedRow singleSeedRows[] = {
        {0, 1384021090, 1742972927, 1250683170},
        {1, -1401966318, 961639663, 2},
        {-1, -1405295368, 182500253, -2},
        {INT32_MIN, 743852805, -1575413690, 0},
        {INT32_MAX, 742188280, -1964983395, -2},
        {1073741824, -329889019, 1645811782, INT32_MIN},
        {123456789, -1497165034, -1157691613, 246913578},
    };
    for (const SingleSeedRow& row : singleSeedRows) {
        SCOPED_TRACE(::testing::Message() << "seed " << row.seed);
        Random2 random2(row.seed);
        EXPECT_EQ(random2.Next(), row.random2First);
        EXPECT_EQ(random2.Next(), row.random2Second);
        EXPECT_EQ(Random3(row.seed).Next(), row.random3);
    }
}
