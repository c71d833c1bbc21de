#pragma once
// The brain's own blend: from one virtual camera (or a view held still) to another along a curve
// over a fixed number of seconds. Each end is sampled on every step, so the blend follows cameras
// that move; an end that is destroyed keeps its last view.
//
// A blend of 0 seconds or less, or a cut, is complete from the start: the brain shows the
// to-camera on the blend's first step.
#include "engine/render/CameraBlend.h"
#include "engine/render/CameraState.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

class TimedCameraBlend : public CameraBlend {
public:
    TimedCameraBlend(VirtualCamera* from, VirtualCamera* to, BlendDefinition definition);
    // From a fixed view, such as the mixed view of a blend that was cut short.
    TimedCameraBlend(const CameraState& fromView, VirtualCamera* to, BlendDefinition definition);

    VirtualCamera* fromCamera() const override { return from_.Get(); }
    VirtualCamera* toCamera() const override { return to_.Get(); }
    float FromToBlendWeight() const override;
    float progress() const override;
    glm::vec3 BlendPosition() const override { return mixed_.position; }
    glm::quat BlendOrientation() const override { return mixed_.rotation; }
    Lens BlendLens() const override { return mixed_.lens; }
    std::optional<BlendCurve> curve() const override { return definition_.curve; }
    float BlendPeriod() const override { return definition_.durationSeconds; }
    bool IsComplete() const override;
    void Advance(float deltaSeconds) override;

    double elapsedSeconds() const { return elapsedSeconds_; }
    const CameraState& fromView() const { return fromView_; }
    const CameraState& toView() const { return toView_; }

private:
    void Sample();

    VirtualCameraRef from_;
    VirtualCameraRef to_;
    CameraState fromView_;
    CameraState toView_;
    CameraState mixed_;
    BlendDefinition definition_;
    // Summed in double: a long run of small steps must not drift past (or short of) the end.
    double elapsedSeconds_ = 0.0;
};

}  // namespace engine
