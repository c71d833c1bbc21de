/*
 * Applies one-time camera settings from the Start of two independent components.
 */
#include "game/match/SceneSetup.h"

#include "engine/scene/Engine.h"

namespace rampion {

void MutliPlatformController::Start() {
    // Without a post-processing reference the camera's HDR setting stays as it is, too.
    if (!postProcessingBehaviour) return;
    postProcessingBehaviour->SetEnabled(false);
    if (gameCamera) gameCamera->allowHDR = false;
}

void MutliPlatformController::RemapReferences(const engine::InstanceMap& map) {
    gameCamera = map.RemapAs(gameCamera);
    postProcessingBehaviour = map.RemapAs(postProcessingBehaviour);
}

void SetCameraDepthTextureMode::Start() {
    // Does nothing when there is no main camera at this moment; it is not tried again later.
    if (engine::Camera* camera = engine::Camera::main()) camera->depthTextureMode = depthTextureMode;
}

}  // namespace rampion
