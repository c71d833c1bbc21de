#pragma once
// Cameras of the scene. The one tagged "MainCamera" is the main camera, and the renderer draws the
// picture through it (through the enabled camera of least depth when no camera is tagged so).
#include <vector>

#include <glm/glm.hpp>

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
    /** What the picture shows where nothing is drawn: the sky. */
    glm::vec4 backgroundColor{0.53f, 0.75f, 0.92f, 1.0f};

    // The three lens fields together, as virtual cameras and their blends hand them over.
    Lens lens() const { return {fieldOfView, nearClipPlane, farClipPlane}; }
    void SetLens(const Lens& lens) {
        fieldOfView = lens.fieldOfView;
        nearClipPlane = lens.nearClipPlane;
        farClipPlane = lens.farClipPlane;
    }

    // The first enabled camera tagged "MainCamera", or none.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

// The screen effects stack of a camera; switched off on devices that cannot afford it.
class PostProcessingBehaviour : public ComponentOf<PostProcessingBehaviour> {};

}  // namespace engine
