#pragma once
// A blend between two virtual cameras, as the camera brain consumes it. Game code that drives a
// change of camera itself hands the brain its own blend object (CameraBrain::AddCamera); the
// brain then asks it, once per step, to advance and for the blended view, until it reports that
// it is complete. TimedCameraBlend is the brain's own kind: a curve over a fixed duration.
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/BlendCurve.h"
#include "engine/render/Lens.h"

namespace engine {

class VirtualCamera;

class CameraBlend {
public:
    virtual ~CameraBlend() = default;

    // The two ends, for whoever asks what is blending. Either may be null: a view held still, or
    // a camera that has gone.
    virtual VirtualCamera* fromCamera() const = 0;
    virtual VirtualCamera* toCamera() const = 0;

    // How far the view has come: 0 shows the from end, 1 the to end.
    virtual float FromToBlendWeight() const = 0;
    // The fraction of the blend's course that has passed; the weight unless the blend knows better.
    virtual float progress() const { return FromToBlendWeight(); }

    // The blended view. The brain asks after Advance; a position, rotation or lens that is not
    // finite is replaced by the to-camera's own.
    virtual glm::vec3 BlendPosition() const = 0;
    virtual glm::quat BlendOrientation() const = 0;
    virtual Lens BlendLens() const = 0;

    // What the blend follows, for display: its curve (none when it shapes its weight itself) and
    // its length in seconds (negative when it decides by itself when it ends).
    virtual std::optional<BlendCurve> curve() const { return std::nullopt; }
    virtual float BlendPeriod() const { return -1.0f; }

    // Once complete, the brain shows the to-camera alone and lets the blend go.
    virtual bool IsComplete() const = 0;
    // Called by the brain once per step, before it asks for the view.
    virtual void Advance(float deltaSeconds) = 0;
};

}  // namespace engine
