#pragma once
// Draws the frame's particles in OpenGL: one instanced draw of a small quad per particle, turned
// to face the camera, shaded as a soft round disc and blended over the scene after everything
// else in 3D. Depth-tested against the scene but writing no depth, so particles hide behind walls
// and never hide one another. Fogged like the meshes, so sparks far ahead sink into the same air.
//
// Owned by GlRenderBackend; needs its GL context current.
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class GlParticlePass {
public:
    GlParticlePass() = default;
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;

    // Builds the program and the buffers; false (with the reason in the log) if the shaders fail.
    bool Start();
    void Draw(const RenderFrame& frame);
    // Deletes the GL objects (context current) / forgets them (context already gone).
    void Release();
    void Abandon();

private:
    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint cornerBuffer_ = 0;
    GLuint instanceBuffer_ = 0;
    GLsizeiptr instanceCapacity_ = 0;
    std::vector<float> records_;
};

}  // namespace engine
