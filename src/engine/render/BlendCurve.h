#pragma once
// How a blend moves from one camera to the other over its duration, and the duration with it.
namespace engine {

enum class BlendCurve {
    Cut,        // the other camera at once
    Linear,     // constant speed
    EaseInOut,  // starts and ends gently (smooth step, 3t² − 2t³)
    EaseIn,     // starts gently, arrives at speed (t²)
    EaseOut,    // leaves at speed, arrives gently (1 − (1 − t)²)
};

// The weight of the to-camera at `progress` (the fraction of the duration that has passed,
// clamped to [0, 1]). A progress that is not a number counts as finished.
float EvaluateBlendCurve(BlendCurve curve, float progress);

// The blend to use for a change of camera: its curve and its length in seconds. A cut, or a
// duration of 0 or less, changes the view on the change's first step.
struct BlendDefinition {
    BlendCurve curve = BlendCurve::EaseInOut;
    float durationSeconds = 2.0f;

    bool IsCut() const { return curve == BlendCurve::Cut || !(durationSeconds > 0.0f); }
};

}  // namespace engine
