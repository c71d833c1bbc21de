/*
 * Checks the easing curves against values held in the tests themselves. A table of ease types,
 * names, function pointers and end shares is matched first against the code's own method table,
 * then reused to drive the endpoint checks and to label failures. Interior points pin the shape of
 * each family, since curves that share both endpoints can only be told apart between them. The
 * remaining tests cover elastic overshoot, vectors and ease values outside the enumeration.
 * Nothing is carried from one test to the next, and no clock or engine is involved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/presentation/EaseEquations.h"

using namespace rampion;
using E = EaseEquations;

namespace {
// One row of the expected table. The rows have to stand in enumerator order, because the table is
// also indexed by the numeric value of an ease type to find a name for failure messages.
struct Entry {
    EaseType type;
    const char* name;
    // Called as (t, b, c, d): elapsed time, start value, total change, duration. The third
    // argument is a change and not an end value, so a finished ease lands on b + c.
    EaseFunction function;
    // Share of c reached at t = d.
    float endShare;
};

// Written out independently of the table in the code, so that a shifted or swapped entry shows.
const std::vector<Entry> kAll = {
    {EaseType::Linear, "Linear", &E::EaseNone, 1.0f},
    {EaseType::EaseInQuad, "EaseInQuad", &E::EaseInQuad, 1.0f},
    {EaseType::EaseOutQuad, "EaseOutQuad", &E::EaseOutQuad, 1.0f},
    {EaseType::EaseInOutQuad, "EaseInOutQuad", &E::EaseInOutQuad, 1.0f},
    {EaseType::EaseOutInQuad, "EaseOutInQuad", &E::EaseOutInQuad, 1.0f},
    {EaseType::EaseInCubic, "EaseInCubic", &E::EaseInCubic, 1.0f},
    {EaseType::EaseOutCubic, "EaseOutCubic", &E::EaseOutCubic, 1.0f},
    {EaseType::EaseInOutCubic, "EaseInOutCubic", &E::EaseInOutCubic, 1.0f},
    {EaseType::EaseOutInCubic, "EaseOutInCubic", &E::EaseOutInCubic, 1.0f},
    {EaseType::EaseInQuart, "EaseInQuart", &E::EaseInQuart, 1.0f},
    {EaseType::EaseOutQuart, "EaseOutQuart", &E::EaseOutQuart, 1.0f},
    {EaseType::EaseInOutQuart, "EaseInOutQuart", &E::EaseInOutQuart, 1.0f},
    {EaseType::EaseOutInQuart, "EaseOutInQuart", &E::EaseOutInQuart, 1.0f},
    {EaseType::EaseInQuint, "EaseInQuint", &E::EaseInQuint, 1.0f},
    {EaseType::EaseOutQuint, "EaseOutQuint", &E::EaseOutQuint, 1.0f},
    {EaseType::EaseInOutQuint, "EaseInOutQuint", &E::EaseInOutQuint, 1.0f},
    {EaseType::EaseOutInQuint, "EaseOutInQuint", &E::EaseOutInQuint, 1.0f},
    {EaseType::EaseInSine, "EaseInSine", &E::EaseInSine, 1.0f},
    {EaseType::EaseOutSine, "EaseOutSine", &E::EaseOutSine, 1.0f},
    {EaseType::EaseInOutSine, "EaseInOutSine", &E::EaseInOutSine, 1.0f},
    {EaseType::EaseOutInSine, "EaseOutInSine", &E::EaseOutInSine, 1.0f},
    {EaseType::EaseInExpo, "EaseInExpo", &E::EaseInExpo, 0.999f},
    {EaseType::EaseOutExpo, "EaseOutExpo", &E::EaseOutExpo, 1.0f},
    {EaseType::EaseInOutExpo, "EaseInOutExpo", &E::EaseInOutExpo, 1.0f},
    {EaseType::EaseOutInExpo, "EaseOutInExpo", &E::EaseOutInExpo, 0.9995f},
    {EaseType::EaseInCirc, "EaseInCirc", &E::EaseInCirc, 1.0f},
    {EaseType::EaseOutCirc, "EaseOutCirc", &E::EaseOutCirc, 1.0f},
    {EaseType::EaseInOutCirc, "EaseInOutCirc", &E::EaseInOutCirc, 1.0f},
    {EaseType::EaseOutInCirc, "EaseOutInCirc", &E::EaseOutInCirc, 1.0f},
    {EaseType::EaseInElastic, "EaseInElastic", &E::EaseInElastic, 1.0f},
    {EaseType::EaseOutElastic, "EaseOutElastic", &E::EaseOutElastic, 1.0f},
    {EaseType::EaseInOutElastic, "EaseInOutElastic", &E::EaseInOutElastic, 1.0f},
    {EaseType::EaseOutInElastic, "EaseOutInElastic", &E::EaseOutInElastic, 1.0f},
    {EaseType::EaseInBack, "EaseInBack", &E::EaseInBack, 1.0f},
    {EaseType::EaseOutBack, "EaseOutBack", &E::EaseOutBack, 1.0f},
    {EaseType::EaseInOutBack, "EaseInOutBack", &E::EaseInOutBack, 1.0f},
    {EaseType::EaseOutInBack, "EaseOutInBack", &E::EaseOutInBack, 1.0f},
    {EaseType::EaseInBounce, "EaseInBounce", &E::EaseInBounce, 1.0f},
    {EaseType::EaseOutBounce, "EaseOutBounce", &E::EaseOutBounce, 1.0f},
    {EaseType::EaseInOutBounce, "EaseInOutBounce", &E::EaseInOutBounce, 1.0f},
    {EaseType::EaseOutInBounce, "EaseOutInBounce", &E::EaseOutInBounce, 1.0f},
};

// Start value, change and duration of one ease, without the elapsed time, which each check
// supplies.
struct Span {
    float b, c, d;
};
// The spans differ in what they can expose: a rising one, a falling one that ends at -41.5, and a
// small change on a large start value, where rounding of b dominates. None has d = 1 or b = 0, so
// a curve that forgets to divide by the duration or to add the start is noticed.
const std::vector<Span> kSpans = {{3.0f, 5.0f, 2.0f}, {-1.5f, -40.0f, 0.75f}, {100.0f, 0.5f, 7.0f}};

// Float rounding of a handful of operations on values of this size.
float Tolerance(const Span& s) { return 4e-6f * (std::fabs(s.b) + std::fabs(s.c)); }
}  // namespace

TEST(EaseEquations, TableHoldsEveryFunctionAtItsEnumeratorIndex) {
    // Both sizes are asserted, not merely expected: the loop below runs over one table and indexes
    // the other, so a shorter method table would be read past its end.
    ASSERT_EQ(kAll.size(), kEaseTypeCount);
    ASSERT_EQ(E::methods.size(), kEaseTypeCount);
    for (size_t i = 0; i < kAll.size(); ++i) {
        // Checks this file's own row order first. Without it, a mismatch in the next line could
        // not be blamed on the method table.
        EXPECT_EQ(static_cast<size_t>(kAll[i].type), i) << kAll[i].name;
        EXPECT_EQ(E::methods[i], kAll[i].function) << kAll[i].name;
    }
}

// Goes through ChangeFloat, so the choice of function by ease type is exercised along with the
// curve.
TEST(EaseEquations, EveryFunctionStartsAtBAndEndsAtBPlusC) {
    for (const Entry& entry : kAll) {
        for (const Span& s : kSpans) {
            EXPECT_NEAR(E::ChangeFloat(0.0f, s.b, s.c, s.d, entry.type), s.b, Tolerance(s))
                << entry.name << " b=" << s.b << " c=" << s.c << " d=" << s.d;
            // For b = 3, c = 5 and an end share of 0.999 the target is 7.995, with a tolerance of
            // 0.000032, so the shortfall is clearly visible. For b = 100, c = 0.5 the tolerance is
            // about 0.0004, wider than the 0.00025 that a share of 0.9995 leaves missing; that
            // span alone would not tell it from 1.
            EXPECT_NEAR(E::ChangeFloat(s.d, s.b, s.c, s.d, entry.type), s.b + entry.endShare * s.c, Tolerance(s))
                << entry.name << " b=" << s.b << " c=" << s.c << " d=" << s.d;
        }
    }
}

TEST(EaseEquations, TheTwoExpoExceptionsReallyFallShort) {
    // 0.999c and 0.9995c must not be confused with c: a change of 1000 leaves 1 and 0.5 missing.
    EXPECT_NEAR(E::EaseInExpo(2.0f, 0.0f, 1000.0f, 2.0f), 999.0f, 1e-3f);
    EXPECT_NEAR(E::EaseOutInExpo(2.0f, 0.0f, 1000.0f, 2.0f), 999.5f, 1e-3f);
    // Compared exactly, unlike the two above. The inner value 0.96971875 expected at half time
    // equals 1.001 * (1 - 2^-5); the same formula at the end gives about 1.00002, or 1000.02 here,
    // so the end has to come out as b + c itself.
    EXPECT_EQ(E::EaseOutExpo(2.0f, 0.0f, 1000.0f, 2.0f), 1000.0f);
    EXPECT_EQ(E::EaseInOutExpo(2.0f, 0.0f, 1000.0f, 2.0f), 1000.0f);
}

// Many of the values can be cross-checked by halves. OutIn runs Out at double speed to the middle,
// then In: for quad at 0.75 that is 0.5 + 0.25 / 2 = 0.625. InOut does the reverse, but back and
// elastic do not follow it: half of EaseInBack's -0.0876975 is about -0.044, while EaseInOutBack
// expects -0.09968184 at 0.25.
TEST(EaseEquations, InnerValuesOfEachFamily) {
    struct Point {
        EaseType type;
        float share;     // t / d
        float expected;  // (value - b) / c
    };
    // Values worked out by hand from the curves; they tell In from Out from InOut from OutIn,
    // and show the overshoot of back and elastic and the arcs of bounce.
    const std::vector<Point> points = {
        {EaseType::Linear, 0.25f, 0.25f},
        {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},
        {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInOutQuad, 0.75f, 0.875f},
        {EaseType::EaseOutInQuad, 0.25f, 0.375f},
        {EaseType::EaseOutInQuad, 0.5f, 0.5f},
        {EaseType::EaseOutInQuad, 0.75f, 0.625f},
        {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseOutCubic, 0.5f, 0.875f},
        {EaseType::EaseInOutCubic, 0.25f, 0.0625f},
        {EaseType::EaseOutInCubic, 0.25f, 0.4375f},
        {EaseType::EaseOutInCubic, 0.75f, 0.5625f},
        {EaseType::EaseInQuart, 0.5f, 0.0625f},
        {EaseType::EaseOutQuart, 0.5f, 0.9375f},
        {EaseType::EaseInOutQuart, 0.25f, 0.03125f},
        {EaseType::EaseOutInQuart, 0.25f, 0.46875f},
        {EaseType::EaseInQuint, 0.5f, 0.03125f},
        {EaseType::EaseOutQuint, 0.5f, 0.96875f},
        {EaseType::EaseInOutQuint, 0.25f, 0.015625f},
        {EaseType::EaseOutInQuint, 0.25f, 0.484375f},
        {EaseType::EaseOutInQuint, 0.75f, 0.515625f},
        {EaseType::EaseInSine, 0.5f, 0.29289322f},
        {EaseType::EaseOutSine, 0.5f, 0.70710678f},
        {EaseType::EaseInOutSine, 0.25f, 0.14644661f},
        {EaseType::EaseOutInSine, 0.25f, 0.35355339f},
        {EaseType::EaseOutInSine, 0.75f, 0.64644661f},
        {EaseType::EaseInExpo, 0.5f, 0.03025f},
        {EaseType::EaseOutExpo, 0.5f, 0.96971875f},
        {EaseType::EaseInOutExpo, 0.25f, 0.015125f},
        {EaseType::EaseInOutExpo, 0.5f, 0.50025f},
        {EaseType::EaseOutInExpo, 0.25f, 0.484859375f},
        {EaseType::EaseOutInExpo, 0.5f, 0.5f},
        {EaseType::EaseInCirc, 0.5f, 0.13397460f},
        {EaseType::EaseOutCirc, 0.5f, 0.86602540f},
        {EaseType::EaseInOutCirc, 0.25f, 0.06698730f},
        {EaseType::EaseOutInCirc, 0.25f, 0.43301270f},
        {EaseType::EaseOutElastic, 0.1f, 1.25f},
        {EaseType::EaseInElastic, 0.9f, -0.25f},
        {EaseType::EaseOutInElastic, 0.05f, 0.625f},
        {EaseType::EaseOutInElastic, 0.95f, 0.375f},
        {EaseType::EaseInOutElastic, 0.25f, 0.01196944f},
        {EaseType::EaseInOutElastic, 0.5f, 0.5f},
        {EaseType::EaseInOutElastic, 0.75f, 0.98803056f},
        {EaseType::EaseInBack, 0.5f, -0.0876975f},
        {EaseType::EaseOutBack, 0.5f, 1.0876975f},
        {EaseType::EaseInOutBack, 0.25f, -0.09968184f},
        {EaseType::EaseInOutBack, 0.75f, 1.09968184f},
        {EaseType::EaseOutInBack, 0.25f, 0.54384875f},
        {EaseType::EaseOutInBack, 0.75f, 0.45615125f},
        {EaseType::EaseOutBounce, 0.2f, 0.3025f},
        {EaseType::EaseOutBounce, 0.5f, 0.765625f},
        {EaseType::EaseOutBounce, 0.8f, 0.94f},
        {EaseType::EaseOutBounce, 0.95f, 0.98453125f},
        {EaseType::EaseInBounce, 0.5f, 0.234375f},
        {EaseType::EaseInOutBounce, 0.25f, 0.1171875f},
        {EaseType::EaseInOutBounce, 0.75f, 0.8828125f},
        {EaseType::EaseOutInBounce, 0.25f, 0.3828125f},
        {EaseType::EaseOutInBounce, 0.75f, 0.6171875f},
    };
    // With these numbers EaseInQuad at share 0.5 is called with t = 1 and returns 11, which
    // normalises to (11 - 10) / 4 = 0.25.
    constexpr float b = 10.0f, c = 4.0f, d = 2.0f;
    for (const Point& point : points) {
        const float value = E::ChangeFloat(point.share * d, b, c, d, point.type);
        // Neighbouring floats between 8 and 16 lie about 1e-6 apart, or 2.4e-7 after the division
        // by c, so the tolerance leaves room for only a few rounding steps.
        EXPECT_NEAR((value - b) / c, point.expected, 2e-6f)
            << kAll[static_cast<size_t>(point.type)].name << " at t/d=" << point.share;
    }
}

TEST(EaseEquations, InOutElasticRingsOnBothSidesOfTheMiddle) {
    // Before the middle it dips below b, after it rises above b + c.
    constexpr float b = 0.0f, c = 1.0f, d = 1.0f;
    // Starting from the two end values means that only samples outside the range from b to b + c
    // can move these.
    float lowest = b, highest = b + c;
    for (int i = 1; i < 100; ++i) {
        const float v = E::EaseInOutElastic(static_cast<float>(i) / 100.0f, b, c, d);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The ringing has to exceed 5% of the change on either side, so rounding noise or a curve that
    // merely touches its ends does not pass.
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
}

TEST(EaseEquations, ChangeVectorEasesEachComponentOnItsOwn) {
    const glm::vec3 b{1.0f, -2.0f, 0.0f};
    const glm::vec3 c{4.0f, 0.0f, -8.0f};
    // Half the time gives a quarter of the change: 1 + 1, -2 + 0 and 0 - 2. The y component has no
    // change and must stay at its start while the others move.
    const glm::vec3 v = E::ChangeVector(1.0f, b, c, 2.0f, EaseType::EaseInQuad);
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_FLOAT_EQ(v.y, -2.0f);
    EXPECT_FLOAT_EQ(v.z, -2.0f);
    const glm::vec3 end = E::ChangeVector(2.0f, b, c, 2.0f, EaseType::EaseOutBounce);
    EXPECT_NEAR(end.x, 5.0f, 1e-5f);
    EXPECT_NEAR(end.y, -2.0f, 1e-5f);
    EXPECT_NEAR(end.z, -8.0f, 1e-5f);
}

TEST(EaseEquations, AnEaseOutsideTheEnumerationEasesLinearly) {
    // Valid values run from 0 to 40, so -1 and 41 are the nearest ones outside on either side.
    for (int bad : {-1, 41, 1000}) {
        // A quarter of the duration has passed, so the linear result is 1 + 2 * 0.25 = 1.5;
        // EaseInQuad, for one, would give 1.125.
        EXPECT_FLOAT_EQ(E::ChangeFloat(0.5f, 1.0f, 2.0f, 2.0f, static_cast<EaseType>(bad)), 1.5f) << bad;
    }
}
