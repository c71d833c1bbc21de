#pragma once
// Small components that adjust the camera when a scene starts.
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace rampion {

// Devices without the budget for screen effects: switch the post-processing off and with it the
// high-dynamic-range rendering of the game camera.
class MutliPlatformController : public engine::ComponentOf<MutliPlatformController> {
public:
    engine::Camera* gameCamera = nullptr;
    engine::PostProcessingBehaviour* postProcessingBehaviour = nullptr;

    void Start() override;
    void RemapReferences(const engine::InstanceMap& map) override;
};

class SetCameraDepthTextureMode : public engine::ComponentOf<SetCameraDepthTextureMode> {
public:
    engine::DepthTextureMode depthTextureMode = engine::DepthTextureMode::Depth;
    void Start() override;
};

}  // namespace rampion
