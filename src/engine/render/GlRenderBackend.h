#pragma once
// The renderer on OpenGL 3.3 core, drawing into the current context of the SDL window (the window
// opens it; see SdlWindowSystem.h). Runs on any desktop GPU and on Mesa's software renderer, so
// screenshots work headless under SDL_VIDEODRIVER=offscreen.
//
// Each primitive mesh is uploaded once, at start-up. A frame: clear to the camera's background,
// upload every instance matrix in one buffer, one instanced draw per batch (opaque batches), the
// blob shadows in one instanced draw, blended over the ground, then the see-through batches, then
// the particles (GlParticlePass.h).
// Missing GL 3.3 or a shader that fails to build leaves the backend unusable with the reason in the
// log; GL errors are reported once per kind, never silently.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GlParticlePass.h"
#include "engine/render/GlProgram.h"
#include "engine/render/RenderServer.h"

namespace engine {

class GlOverlayPass;

class GlRenderBackend : public RenderServer {
public:
    // Needs the window's context current on this thread.
    GlRenderBackend();
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    std::string name() const override { return "OpenGL"; }
    bool usable() const override { return usable_; }
    DrawingSurface surface() const override;
    void Draw(const RenderFrame& frame) override;
    std::optional<Image> ReadPixels() override;
    // Interface textures on the GPU now: font atlases and images still in use.
    std::size_t overlayTextureCount() const;

private:
    struct GpuMesh {
        GLuint vertexArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
    };

    bool Start();
    void UploadMeshes();
    void SetFrameUniforms(GlProgram& program, const RenderFrame& frame);
    void UploadInstances(const RenderFrame& frame);
    void DrawBatches(const RenderFrame& frame, bool transparent);
    void DrawShadows(const RenderFrame& frame);
    void ReportErrors(const char* during);
    void ReleaseGpuObjects();

    /** The context everything was made in; GL objects are only deleted while it is current. */
    void* context_ = nullptr;
    bool usable_ = false;
    GlProgram meshProgram_;
    GlProgram shadowProgram_;
    GlParticlePass particlePass_;
    std::array<GpuMesh, kPrimitiveMeshCount> meshes_{};
    /** Every instance matrix of the frame, batch after batch; batch i starts at instanceStart_[i]. */
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    std::vector<GLsizeiptr> instanceStart_;
    /** The plane's geometry with one record per shadow (centre and radius, opacity). */
    GLuint shadowArray_ = 0;
    GLuint shadowBuffer_ = 0;
    GLsizeiptr shadowCapacity_ = 0;
    std::vector<float> shadowRecords_;
    /** GL error codes reported so far: each once, or the log fills at 60 lines a second. */
    std::set<GLenum> reportedErrors_;
    bool reportedNoSurface_ = false;
    /** The 2D layer, drawn over the 3D picture. */
    std::unique_ptr<GlOverlayPass> overlay_;
};

}  // namespace engine
