/*
 * Computes eased values from elapsed time, start, change and duration, either by calling a curve
 * directly or by picking it from a table with an EaseType. ChangeVector runs ChangeFloat per axis,
 * and ChangeFloat indexes the table. The curves keep no state, so calls may come in any order.
 * They neither clamp t nor check d: d must not be 0, and the caller keeps t between 0 and d.
 */
#include "game/presentation/EaseEquations.h"

#include <cmath>

namespace rampion {
namespace {
// The float constants of the game's math library, not the nearest floats of a double expression.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 2.0f * kPi;

constexpr float kBackOvershoot = 1.70158f;
// About 2.595; EaseInOutBack uses it for both of its halves.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

float Pow2(float exponent) { return std::pow(2.0f, exponent); }

// Every OutIn function: the family's Out over the first half up to b + c/2, then its In.
template <EaseFunction Out, EaseFunction In>
float OutIn(float t, float b, float c, float d) {
    // Each half runs at double speed over half the change. With the quad family, b = 0, c = 10 and
    // d = 2, t = 0.5 calls Out(1, 0, 5, 2) = 3.75 and t = 1.5 calls In(1, 5, 5, 2) = 6.25. At
    // exactly d/2 the In half starts, from b + c/2.
    if (t < d / 2.0f) return Out(t * 2.0f, b, c / 2.0f, d);
    return In(t * 2.0f - d, b + c / 2.0f, c / 2.0f, d);
}
}  // namespace

using E = EaseEquations;

// The order must match EaseType: after entry 0 come groups of four, In, Out, InOut, OutIn, so
// EaseInOutCubic sits at 1 + 4 + 2 = 7. An entry left out at the end would be a null pointer that
// the range test in ChangeFloat does not catch.
constinit const std::array<EaseFunction, kEaseTypeCount> EaseEquations::methods = {
    &E::EaseNone,
    &E::EaseInQuad, &E::EaseOutQuad, &E::EaseInOutQuad, &E::EaseOutInQuad,
    &E::EaseInCubic, &E::EaseOutCubic, &E::EaseInOutCubic, &E::EaseOutInCubic,
    &E::EaseInQuart, &E::EaseOutQuart, &E::EaseInOutQuart, &E::EaseOutInQuart,
    &E::EaseInQuint, &E::EaseOutQuint, &E::EaseInOutQuint, &E::EaseOutInQuint,
    &E::EaseInSine, &E::EaseOutSine, &E::EaseInOutSine, &E::EaseOutInSine,
    &E::EaseInExpo, &E::EaseOutExpo, &E::EaseInOutExpo, &E::EaseOutInExpo,
    &E::EaseInCirc, &E::EaseOutCirc, &E::EaseInOutCirc, &E::EaseOutInCirc,
    &E::EaseInElastic, &E::EaseOutElastic, &E::EaseInOutElastic, &E::EaseOutInElastic,
    &E::EaseInBack, &E::EaseOutBack, &E::EaseInOutBack, &E::EaseOutInBack,
    &E::EaseInBounce, &E::EaseOutBounce, &E::EaseInOutBounce, &E::EaseOutInBounce,
};

float EaseEquations::ChangeFloat(float t, float b, float c, float d, EaseType ease) {
    // A negative value wraps to a huge unsigned index, so the single comparison below covers both
    // ends of the range.
    const auto index = static_cast<std::size_t>(ease);
    // A value cast from outside the enumeration must not index past the table.
    if (index >= methods.size()) return EaseNone(t, b, c, d);
    return methods[index](t, b, c, d);
}

glm::vec3 EaseEquations::ChangeVector(float t, const glm::vec3& b, const glm::vec3& c, float d, EaseType ease) {
    return {ChangeFloat(t, b.x, c.x, d, ease), ChangeFloat(t, b.y, c.y, d, ease), ChangeFloat(t, b.z, c.z, d, ease)};
}

float EaseEquations::EaseNone(float t, float b, float c, float d) { return c * t / d + b; }

// Quad

float EaseEquations::EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}

float EaseEquations::EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    // The parabola peaks at t = 1, where it reaches c; halfway it is already at 0.75c.
    return -c * t * (t - 2.0f) + b;
}

float EaseEquations::EaseInOutQuad(float t, float b, float c, float d) {
    // Time now runs from 0 to 2, with the halves meeting at 1. There the second formula gives -c/2
    // * (0 - 1) = c/2, the same as the first.
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t + b;
    t -= 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}

float EaseEquations::EaseOutInQuad(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutQuad, &E::EaseInQuad>(t, b, c, d);
}

// Cubic

float EaseEquations::EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}

float EaseEquations::EaseOutCubic(float t, float b, float c, float d) {
    // Shifted time runs from -1 to 0, so the cube climbs from -1 to 0 and adding 1 lifts it to 0
    // to 1. Halfway: 1 - 0.125 = 0.875 of c.
    t = t / d - 1.0f;
    return c * (t * t * t + 1.0f) + b;
}

float EaseEquations::EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t + b;
    // Subtracting 2 rather than 1 makes the second half run from -1 to 0, so it starts at c/2 *
    // (-1 + 2) = c/2 and ends at c.
    t -= 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + b;
}

float EaseEquations::EaseOutInCubic(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutCubic, &E::EaseInCubic>(t, b, c, d);
}

// Quart

float EaseEquations::EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}

float EaseEquations::EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    // An even power loses the sign of the shifted time, hence the negated c: halfway -c * (0.0625
    // - 1) = 0.9375c.
    return -c * (t * t * t * t - 1.0f) + b;
}

float EaseEquations::EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t + b;
    t -= 2.0f;
    // Negated for the same even power; at the middle it gives -c/2 * (1 - 2) = c/2.
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}

float EaseEquations::EaseOutInQuart(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutQuart, &E::EaseInQuart>(t, b, c, d);
}

// Quint

float EaseEquations::EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}

float EaseEquations::EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    // The odd power keeps its sign, so c stays positive here, unlike in the quart version.
    return c * (t * t * t * t * t + 1.0f) + b;
}

float EaseEquations::EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}

float EaseEquations::EaseOutInQuint(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutQuint, &E::EaseInQuint>(t, b, c, d);
}

// Sine

float EaseEquations::EaseInSine(float t, float b, float c, float d) {
    // The cosine falls from 1 to 0 over a quarter turn, so the added c cancels the first term at
    // the start and remains alone at the end.
    return -c * std::cos(t / d * kHalfPi) + c + b;
}

float EaseEquations::EaseOutSine(float t, float b, float c, float d) { return c * std::sin(t / d * kHalfPi) + b; }

float EaseEquations::EaseInOutSine(float t, float b, float c, float d) {
    // Half a turn takes the cosine from 1 to -1, which covers both halves without a branch.
    return -c / 2.0f * (std::cos(kPi * t / d) - 1.0f) + b;
}

float EaseEquations::EaseOutInSine(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutSine, &E::EaseInSine>(t, b, c, d);
}

// Expo, with its correction terms

float EaseEquations::EaseInExpo(float t, float b, float c, float d) {
    // Without this exact start the formula would give 2^-10 - 0.001, slightly below b.
    if (t == 0.0f) return b;
    return c * Pow2(10.0f * (t / d - 1.0f)) + b - c * 0.001f;
}

float EaseEquations::EaseOutExpo(float t, float b, float c, float d) {
    // The formula alone would end at about 1.00002c, since 2^-10 never quite reaches 0.
    if (t == d) return b + c;
    return c * 1.001f * (1.0f - Pow2(-10.0f * t / d)) + b;
}

float EaseEquations::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    // Both end tests compare the raw t, so they must come before it is rescaled to 0 to 2.
    if (t == d) return b + c;
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * Pow2(10.0f * (t - 1.0f)) + b - c * 0.0005f;
    t -= 1.0f;
    return c / 2.0f * 1.0005f * (2.0f - Pow2(-10.0f * t)) + b;
}

float EaseEquations::EaseOutInExpo(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutExpo, &E::EaseInExpo>(t, b, c, d);
}

// Circ

float EaseEquations::EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    // The curve is a quarter circle. A t beyond d makes the root's argument negative and the
    // result not a number.
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}

float EaseEquations::EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1.0f;
    return c * std::sqrt(1.0f - t * t) + b;
}

float EaseEquations::EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2.0f;
    if (t < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + b;
    // The second quarter circle runs from -1 to 0, its root rising from 0 to 1, so it continues
    // from c/2 up to c.
    t -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + b;
}

float EaseEquations::EaseOutInCirc(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutCirc, &E::EaseInCirc>(t, b, c, d);
}

// Elastic: amplitude c, period 0.3d (0.45d for InOut), phase shift a quarter period

float EaseEquations::EaseInElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d;
    if (t == 1.0f) return b + c;
    const float p = d * 0.3f;
    // A quarter period of shift makes the sine -1 when the shifted time is 0, so the swing grows
    // to exactly the full change at the end.
    const float s = p / 4.0f;
    t -= 1.0f;
    return -(c * Pow2(10.0f * t) * std::sin((t * d - s) * kTwoPi / p)) + b;
}

float EaseEquations::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d;
    if (t == 1.0f) return b + c;
    const float p = d * 0.3f;
    const float s = p / 4.0f;
    // Here the sine is -1 at the start and cancels the added c; the swing then decays around b +
    // c. The test for t == 1 removes the last remainder of about 0.0005c.
    return c * Pow2(-10.0f * t) * std::sin((t * d - s) * kTwoPi / p) + c + b;
}

float EaseEquations::EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0.0f) return b;
    t /= d / 2.0f;
    // The end is 2 here because time was divided by half the duration.
    if (t == 2.0f) return b + c;
    const float p = d * 0.45f;
    const float s = p / 4.0f;
    if (t < 1.0f) {
        t -= 1.0f;
        return -0.5f * (c * Pow2(10.0f * t) * std::sin((t * d - s) * kTwoPi / p)) + b;
    }
    // Both branches shift by 1, so the growing and the decaying swing meet at c/2.
    t -= 1.0f;
    return c * Pow2(-10.0f * t) * std::sin((t * d - s) * kTwoPi / p) * 0.5f + c + b;
}

float EaseEquations::EaseOutInElastic(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutElastic, &E::EaseInElastic>(t, b, c, d);
}

// Back

float EaseEquations::EaseInBack(float t, float b, float c, float d) {
    constexpr float s = kBackOvershoot;
    t /= d;
    // The bracket is negative until t passes s / (s + 1), about 0.63, so the value first dips
    // below b; halfway it is about -0.088c.
    return c * t * t * ((s + 1.0f) * t - s) + b;
}

float EaseEquations::EaseOutBack(float t, float b, float c, float d) {
    constexpr float s = kBackOvershoot;
    t = t / d - 1.0f;
    // The mirror image: it passes b + c at about 0.37 of the duration and comes back to it.
    return c * (t * t * ((s + 1.0f) * t + s) + 1.0f) + b;
}

float EaseEquations::EaseInOutBack(float t, float b, float c, float d) {
    constexpr float s = kBackInOutOvershoot;
    t /= d / 2.0f;
    if (t < 1.0f) return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + b;
}

float EaseEquations::EaseOutInBack(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutBack, &E::EaseInBack>(t, b, c, d);
}

// Bounce: four arcs of a falling ball, the last three ever smaller

float EaseEquations::EaseOutBounce(float t, float b, float c, float d) {
    t /= d;
    // 7.5625 is 2.75 squared, so this arc reaches c exactly at t = 1/2.75.
    if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2.0f / 2.75f) {
        // Centres the arc on its lowest point, 0.75c. Its edges lie 0.5/2.75 away, where 0.25 +
        // 0.75 = 1, so it joins its neighbours at c. The later arcs do the same with 0.0625 +
        // 0.9375 and 0.015625 + 0.984375.
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}

float EaseEquations::EaseInBounce(float t, float b, float c, float d) {
    // Out played backwards and upside down. It gets 0 as its start so that b is added just once,
    // here.
    return c - EaseOutBounce(d - t, 0.0f, c, d) + b;
}

float EaseEquations::EaseInOutBounce(float t, float b, float c, float d) {
    // Each half is computed from 0 over the full c and then halved. At t = 0.75d the second half
    // gives 0.7656c * 0.5 + 0.5c, about 0.883c.
    if (t < d / 2.0f) return EaseInBounce(t * 2.0f, 0.0f, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;
}

float EaseEquations::EaseOutInBounce(float t, float b, float c, float d) {
    return OutIn<&E::EaseOutBounce, &E::EaseInBounce>(t, b, c, d);
}

}  // namespace rampion
