#pragma once
// Easing functions for decorative motion, in single precision. Every function takes the time t
// elapsed since the start, the start value b, the total change c and the duration d, and returns
// the value at t: b at t = 0 and b + c at t = d, apart from the noted exceptions; the elastic and
// back families overshoot on the way.
//
// The In, Out and InOut functions are Robert Penner's equations in their usual form, with two
// particulars: the expo family carries small correction terms (0.1% of c, 0.05% for InOut), which
// leave EaseInExpo ending at b + 0.999c and EaseOutInExpo at b + 0.9995c; and every OutIn function
// is the family's Out function over the first half (to b + c/2) followed by its In function over
// the second half.
#include <array>
#include <cstddef>

#include <glm/vec3.hpp>

namespace rampion {

// The value of each enumerator is its index in EaseEquations::methods.
enum class EaseType : int {
    Linear = 0,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseOutInQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseOutInCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseOutInQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseOutInQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseOutInSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseOutInExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseOutInCirc,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    EaseOutInElastic,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseOutInBack,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseOutInBounce,
};

inline constexpr std::size_t kEaseTypeCount = 41;

using EaseFunction = float (*)(float t, float b, float c, float d);

class EaseEquations {
public:
    EaseEquations() = delete;

    // methods[ease](t, b, c, d). An ease outside the enumeration eases linearly.
    static float ChangeFloat(float t, float b, float c, float d, EaseType ease);
    // ChangeFloat on each of x, y and z with the same t and d.
    static glm::vec3 ChangeVector(float t, const glm::vec3& b, const glm::vec3& c, float d, EaseType ease);

    // Every function indexed by EaseType; entry 0 is EaseNone. Constant-initialized, so it is
    // usable from any static initializer and from any thread.
    static const std::array<EaseFunction, kEaseTypeCount> methods;

    // Linear: c * t / d + b.
    static float EaseNone(float t, float b, float c, float d);

    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);

    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);

    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);

    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);

    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);

    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);

    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);

    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);

    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);

    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};

}  // namespace rampion
