/*
 * Turns a blend's progress into a weight, settling both ends first so that the curves see only
 * values strictly between 0 and 1.
 */
#include "engine/render/BlendCurve.h"

namespace engine {

float EvaluateBlendCurve(BlendCurve curve, float progress) {
    if (!(progress < 1.0f)) return 1.0f;  // also catches NaN
    if (!(progress > 0.0f)) return curve == BlendCurve::Cut ? 1.0f : 0.0f;
    const float t = progress;
    switch (curve) {
        case BlendCurve::Cut: return 1.0f;
        case BlendCurve::Linear: return t;
        // At t = 0.25 this gives 0.0625 * 2.5, about 0.156.
        case BlendCurve::EaseInOut: return t * t * (3.0f - 2.0f * t);
        case BlendCurve::EaseIn: return t * t;
        case BlendCurve::EaseOut: {
            const float rest = 1.0f - t;
            return 1.0f - rest * rest;
        }
    }
    return t;
}

}  // namespace engine
