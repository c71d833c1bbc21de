#pragma once
// Draws the frame's 2D layer (RenderFrame::overlay) over the 3D picture with OpenGL 3.3: every
// item's vertices go into one streamed buffer, then one draw per item in list order, blended,
// without depth. Textures are uploaded the first time an item shows them and deleted once nothing
// holds them any more. Part of GlRenderBackend; needs its context current.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"
#include "engine/render/ViewMath.h"
#include "engine/render/overlay/OverlayItem.h"

namespace engine {

class GlOverlayPass {
public:
    GlOverlayPass() = default;
    ~GlOverlayPass();
    GlOverlayPass(const GlOverlayPass&) = delete;
    GlOverlayPass& operator=(const GlOverlayPass&) = delete;

    // False (with the reason in the log) when the program cannot be built.
    bool Start();
    void Draw(const std::vector<OverlayItem>& items, const DrawingSurface& surface);
    // Deletes the GL objects (the context must be current) or forgets them (its context is gone).
    void Release(bool contextCurrent);

    std::size_t textureCount() const { return textures_.size(); }

private:
    struct GpuTexture {
        GLuint name = 0;
        std::weak_ptr<const OverlayTexture> source;
    };
    struct Span {
        GLint first = 0;
        GLsizei count = 0;
    };

    GLuint TextureOf(const std::shared_ptr<const OverlayTexture>& texture);
    void DropUnusedTextures();
    void AppendQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec2 localMin,
                    float pixelsPerPoint, glm::vec2 inkMin = glm::vec2(0.0f), glm::vec2 inkMax = glm::vec2(0.0f));

    GlProgram program_;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLsizeiptr capacity_ = 0;
    std::vector<float> vertices_;
    std::vector<Span> spans_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
};

}  // namespace engine
