#include "engine/render/TimedCameraBlend.h"

#include <algorithm>

namespace engine {
namespace {

// A step that is meant to land on the end should, although the summed steps miss it by a rounding
// error (five steps of 0.02f sum to a hair less than 0.1f in double).
constexpr double kEndTolerance = 1e-6;

}  // namespace

TimedCameraBlend::TimedCameraBlend(VirtualCamera* from, VirtualCamera* to, BlendDefinition definition)
    : from_(from), to_(to), definition_(definition) {
    if (from) fromView_ = from->State();
    if (to) toView_ = to->State();
    mixed_ = CameraState::Mix(fromView_, toView_, FromToBlendWeight());
}

TimedCameraBlend::TimedCameraBlend(const CameraState& fromView, VirtualCamera* to, BlendDefinition definition)
    : to_(to), fromView_(fromView), definition_(definition) {
    if (to) toView_ = to->State();
    mixed_ = CameraState::Mix(fromView_, toView_, FromToBlendWeight());
}

float TimedCameraBlend::progress() const {
    if (definition_.IsCut()) return 1.0f;
    const double duration = definition_.durationSeconds;
    if (elapsedSeconds_ >= duration - kEndTolerance) return 1.0f;
    return static_cast<float>(std::clamp(elapsedSeconds_ / duration, 0.0, 1.0));
}

float TimedCameraBlend::FromToBlendWeight() const { return EvaluateBlendCurve(definition_.curve, progress()); }

bool TimedCameraBlend::IsComplete() const { return progress() >= 1.0f; }

void TimedCameraBlend::Advance(float deltaSeconds) {
    if (deltaSeconds > 0.0f) elapsedSeconds_ += deltaSeconds;
    Sample();
}

void TimedCameraBlend::Sample() {
    if (VirtualCamera* from = from_.Get()) fromView_ = from->State();
    if (VirtualCamera* to = to_.Get()) toView_ = to->State();
    mixed_ = CameraState::Mix(fromView_, toView_, FromToBlendWeight());
}

}  // namespace engine
