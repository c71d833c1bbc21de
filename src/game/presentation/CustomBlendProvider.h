#pragma once
// The blend that CameraBlendingController hands the camera brain for each change of camera. The
// controller, not the brain, moves it along: every frame it sets the two weights from the time
// that has passed, and it marks the blend complete when the to-camera's weight reaches 1. The
// brain only asks for the mixed view, which follows both cameras as they move.
//
// The lens does not blend: the blend answers with the lens the real camera has now, so the view
// keeps its lens until the blend is complete and the brain shows the to-camera alone.
#include "engine/render/CameraBlend.h"
#include "engine/render/VirtualCamera.h"

namespace rampion {

class CustomBlendProvider : public engine::CameraBlend {
public:
    CustomBlendProvider(engine::VirtualCamera* from, engine::VirtualCamera* to);

    engine::VirtualCameraRef FromCam;
    engine::VirtualCameraRef ToCam;
    float FromCamWeight = 1.0f;
    float ToCamWeight = 0.0f;
    // Set by the controller once the blend has ended (IsComplete answers it).
    bool isComplete = false;

    engine::VirtualCamera* fromCamera() const override { return FromCam.Get(); }
    engine::VirtualCamera* toCamera() const override { return ToCam.Get(); }

    // The to-camera's share of the two weights.
    float FromToBlendWeight() const override;
    // Between the two cameras where they stand now. An end whose camera has gone counts as the
    // other end; with both gone the answer is not a number, so the brain keeps its live camera's
    // own view.
    glm::vec3 BlendPosition() const override;
    glm::quat BlendOrientation() const override;
    engine::Lens BlendLens() const override;

    // No curve and no fixed length: the controller decides when the blend ends.
    std::optional<engine::BlendCurve> curve() const override { return std::nullopt; }
    float BlendPeriod() const override { return -1.0f; }
    bool IsComplete() const override { return isComplete; }
    // The controller sets the weights itself, from game time.
    void Advance(float /*byDT*/) override {}

private:
    // The weight as a mixing factor; not a number passes through.
    float MixFactor() const;
};

}  // namespace rampion
