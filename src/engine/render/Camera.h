#pragma once
// Cameras of the scene. The renderer draws through the enabled cameras in order of depth; the one
// tagged "MainCamera" is the main camera.
#include <vector>

#include "engine/render/Lens.h"
#include "engine/scene/Component.h"

namespace engine {

enum class DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

class Camera : public ComponentOf<Camera> {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    bool allowHDR = true;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    // The three lens fields together, as virtual cameras and their blends hand them over.
    Lens lens() const { return {fieldOfView, nearClipPlane, farClipPlane}; }
    void SetLens(const Lens& lens) {
        fieldOfView = lens.fieldOfView;
        nearClipPlane = lens.nearClipPlane;
        farClipPlane = lens.farClipPlane;
    }

    // The first enabled camera tagged "MainCamera", or none.
    static Camera* main();
};

// The screen effects stack of a camera; switched off on devices that cannot afford it.
class PostProcessingBehaviour : public ComponentOf<PostProcessingBehaviour> {};

}  // namespace engine
