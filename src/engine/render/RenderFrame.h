#pragma once
// What one frame shows, as a plain value. The render system builds it from the scene in the render
// phase (RenderSystem.h); the render server draws it and never reads the scene itself, so a backend
// can be swapped (GL, null) and a test can look at exactly what would be drawn.
//
// Later layers (particles, text, the 2D interface, screen effects) add their own lists here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/PrimitiveMesh.h"
#include "engine/render/overlay/OverlayItem.h"

namespace engine {

// Where the picture is seen from. The matrices follow OpenGL's conventions: the view looks down
// its -z (the camera's forward, +z in the world, is flipped there), clip depth runs from -1 to 1.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    /** What the picture is cleared to before anything is drawn. */
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
};

// The one directional light. No light is a light of intensity 0: the ambient alone then shows.
struct DirectionalLightData {
    /** The way the light travels (normalised): towards the ground for a sun above. */
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    /** Colour times intensity. */
    glm::vec3 radiance{0.0f};
};

// Distance fog: nothing until startDistance meters from the camera, only fog from endDistance on.
struct FogData {
    bool enabled = false;
    glm::vec3 color{0.7f};
    float startDistance = 0.0f;
    float endDistance = 100.0f;
};

// Mist lying low (HeightFog.h); on top of the distance fog.
struct HeightFogData {
    bool enabled = false;
    float height = 0.0f;
    float density = 0.02f;
    float falloff = 0.5f;
    glm::vec3 color{0.75f};
};

// One living particle, drawn as a soft disc facing the camera, or drawn out into a streak along
// the way it moves (rain).
struct ParticleData {
    glm::vec3 position{0.0f};
    /** Diameter, meters. */
    float size = 0.2f;
    glm::vec4 color{1.0f};
    /** The streak's length and direction in the world, centred on the position; zero for a disc. */
    glm::vec3 stretch{0.0f};
};

struct MaterialData {
    uint64_t id = 0;
    std::string name;
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
    bool transparent() const { return color.a < 1.0f; }
};

// Every object drawn with one mesh and one material: one instanced draw.
struct DrawBatch {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    MaterialData material;
    /** Each instance's local-to-world matrix, in the order the renderers were enabled. */
    std::vector<glm::mat4> transforms;
};

// A soft dark disc on the ground under a runner.
struct BlobShadowData {
    /** On the ground, under the caster. */
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    /** How dark the middle is, 0 (invisible) to 1 (black). */
    float opacity = 0.5f;
};

struct RenderFrame {
    /** The engine frame this picture belongs to. */
    long frameNumber = 0;
    /** False when the scene has no enabled camera: the picture is then only cleared. */
    bool hasCamera = false;
    CameraView camera;
    glm::vec3 ambientColor{0.0f};
    DirectionalLightData light;
    FogData fog;
    /** Whether the camera's screen effects are on (its post-processing is not switched off). */
    bool screenEffects = true;
    /** Enabled only while the screen effects are on. */
    HeightFogData heightFog;
    /** Opaque batches first, then the see-through ones (drawn blended, after the shadows). */
    std::vector<DrawBatch> batches;
    std::vector<BlobShadowData> shadows;
    /** Every particle of every enabled system, system after system; drawn blended after the
     *  see-through batches. */
    std::vector<ParticleData> particles;
    /** The 2D layer over the 3D picture, in drawing order (OverlayItem.h). */
    std::vector<OverlayItem> overlay;

    std::size_t instanceCount() const {
        std::size_t count = 0;
        for (const DrawBatch& batch : batches) count += batch.transforms.size();
        return count;
    }
};

}  // namespace engine
