/*
 * Turns a list of overlay items into OpenGL draws in two walks: the first expands the items into
 * vertices on the CPU and notes a span for each, the second sets uniforms and draws span by span.
 * Spans and items share an index, so both walks must see the same list. Start builds the program
 * and the vertex layout that Draw depends on; Release drops them along with the texture cache.
 * That cache maps a texture's id to its GL name and a weak reference, so the pass never keeps a
 * texture's pixels alive by itself.
 */
#include "engine/render/overlay/GlOverlayPass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/overlay/GlOverlayShaders.h"

namespace engine {
namespace {

// The locations must match the layout(location = ...) lines of the vertex shader; a mismatch would
// still compile and link, but feed the wrong data.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kUvLocation = 1;
constexpr GLuint kLocalLocation = 2;
constexpr GLuint kInkLocation = 3;
// Position, texture coordinate, place in the quad (pixels), a glyph's picture in the atlas.
constexpr int kFloatsPerVertex = 10;

// The fragment shader compares uMode with these same numbers, so a change here needs one there.
enum Mode : GLint { kPlain = 0, kTextured = 1, kText = 2 };

// Spelled out so that the shader's numbers do not depend on the order of the enum.
GLint FillOriginCode(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Left: return 0;
        case FillOrigin::Right: return 1;
        case FillOrigin::Bottom: return 2;
        case FillOrigin::Top: return 3;
    }
    return 0;
}

}  // namespace

// Deletes no vertex array, buffer or texture: those are plain GL names here, and Release has to
// run first to free them.
GlOverlayPass::~GlOverlayPass() = default;

bool GlOverlayPass::Start() {
    {
        const DriverAllocations shaderCompiler;
        if (!program_.Build("the 2D layer", gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment)) return false;
    }
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The stride is 40 bytes: 2 + 2 + 2 + 4 floats of 4 bytes. The offsets below count in the same
    // order, 0, 2, 4 and 6 floats, and AppendQuad must write its corners to match.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(kPositionLocation);
    // The pointer call records the buffer bound at that moment in the vertex array, which is why
    // both are bound before it.
    glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kUvLocation);
    glVertexAttribPointer(kUvLocation, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(kLocalLocation);
    glVertexAttribPointer(kLocalLocation, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(kInkLocation);
    glVertexAttribPointer(kInkLocation, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    program_.Use();
    // A uniform is set on the program in use, hence Use first. Sampler 0 means texture unit 0, the
    // unit Draw makes active.
    glUniform1i(program_.Uniform("uTexture"), 0);
    glUseProgram(0);
    return true;
}

void GlOverlayPass::Release(bool contextCurrent) {
    if (contextCurrent) {
        for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture.name);
        if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
        if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    } else {
        // Without its context the names mean nothing, so no GL call is made and they are just
        // forgotten.
        program_.Abandon();
    }
    textures_.clear();
    vertexArray_ = vertexBuffer_ = 0;
}

// Adds six vertices, converting points to pixels on the way. The local coordinates count from
// `localMin`, so the shader can measure corners and fill within the quad. With 2 pixels per point,
// a quad from (10, 20) to (60, 40) spans pixels (20, 40) to (120, 80), and its local coordinates
// run from (0, 0) to (100, 40).
void GlOverlayPass::AppendQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec2 localMin,
                               float pixelsPerPoint, glm::vec2 inkMin, glm::vec2 inkMax) {
    const glm::vec2 a = min * pixelsPerPoint, b = max * pixelsPerPoint;
    const glm::vec2 la = (min - localMin) * pixelsPerPoint, lb = (max - localMin) * pixelsPerPoint;
    const float corners[4][kFloatsPerVertex] = {
        {a.x, a.y, uvMin.x, uvMin.y, la.x, la.y, inkMin.x, inkMin.y, inkMax.x, inkMax.y},
        {b.x, a.y, uvMax.x, uvMin.y, lb.x, la.y, inkMin.x, inkMin.y, inkMax.x, inkMax.y},
        {b.x, b.y, uvMax.x, uvMax.y, lb.x, lb.y, inkMin.x, inkMin.y, inkMax.x, inkMax.y},
        {a.x, b.y, uvMin.x, uvMax.y, la.x, lb.y, inkMin.x, inkMin.y, inkMax.x, inkMax.y},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int corner : {0, 1, 2, 0, 2, 3})
        vertices_.insert(vertices_.end(), corners[corner], corners[corner] + kFloatsPerVertex);
}

// Gives the GL name for a texture, uploading it on first sight; 0 means there is nothing to draw
// from. An upload binds to the active unit, so Draw selects unit 0 before asking.
GLuint GlOverlayPass::TextureOf(const std::shared_ptr<const OverlayTexture>& texture) {
    if (!texture || texture->empty()) return 0;
    auto found = textures_.find(texture->id);
    if (found != textures_.end()) return found->second.name;
    const bool alpha = texture->format == OverlayTexture::Format::Alpha;
    const std::size_t needed = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) *
                               (alpha ? 1 : 4);
    if (texture->pixels.size() < needed) {
        log::Error("An interface texture of " + std::to_string(texture->width) + " x " +
                   std::to_string(texture->height) + " pixels holds too few bytes; not drawn");
        // Remembered under name 0, so the error is logged once and not on every frame the item is
        // shown.
        textures_.emplace(texture->id, GpuTexture{0, texture});
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. With GL's default alignment of 4, a coverage texture 5 pixels wide
    // would be read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, texture->width, texture->height, 0,
                 alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels.data());
    // There are no mipmaps, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.emplace(texture->id, GpuTexture{name, texture});
    return name;
}

void GlOverlayPass::DropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Stale textures are dropped before the early returns, so they are freed even on frames that draw
// nothing.
void GlOverlayPass::Draw(const std::vector<OverlayItem>& items, const DrawingSurface& surface) {
    DropUnusedTextures();
    if (items.empty() || !program_.valid() || !surface.drawable()) return;
    const float ppp = surface.pixelsPerPoint();

    vertices_.clear();
    spans_.clear();
    for (const OverlayItem& item : items) {
        const GLint first = static_cast<GLint>(vertices_.size() / kFloatsPerVertex);
        if (item.kind == OverlayItemKind::Text) {
            for (const OverlayGlyph& glyph : item.glyphs)
                AppendQuad(glyph.min, glyph.max, glyph.uvMin, glyph.uvMax, glyph.min, ppp, glyph.inkMin, glyph.inkMax);
        } else {
            AppendQuad(item.min, item.max, item.uvMin, item.uvMax, item.min, ppp);
        }
        // An item without glyphs still gets a span, of count 0, to keep the indices in step.
        spans_.push_back({first, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex) - first});
    }
    if (vertices_.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(float));
    // Grows at least twofold, so a slowly growing layer does not resize at each step: from 240
    // bytes, a need of 300 gives 480 and a need of 720 gives 720.
    if (bytes > capacity_) capacity_ = std::max<GLsizeiptr>(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);  // orphaned: no wait on last frame
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blended over the picture; the picture's alpha is kept as it was (it is opaque).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    program_.Use();
    glUniform2f(program_.Uniform("uSurface"), static_cast<float>(surface.widthPixels),
                static_cast<float>(surface.heightPixels));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertexArray_);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const OverlayItem& item = items[i];
        if (spans_[i].count == 0) continue;
        const GLuint texture = TextureOf(item.texture);
        GLint mode = kPlain;
        if (item.kind == OverlayItemKind::Text) {
            // Without its atlas a text has no letter shapes to show.
            if (!texture) continue;
            mode = kText;
        } else if (item.texture) {
            if (!texture) continue;  // a broken picture is left out, not drawn as a white block
            mode = kTextured;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(program_.Uniform("uMode"), mode);
        glUniform4fv(program_.Uniform("uColor"), 1, glm::value_ptr(item.color));
        const glm::vec2 size = (item.max - item.min) * ppp;
        glUniform2f(program_.Uniform("uSize"), size.x, size.y);
        // Kept to half the shorter side: a radius of 30 pixels on a 100 x 20 quad becomes 10.
        const float radius = std::clamp(item.cornerRadius * ppp, 0.0f, 0.5f * std::min(size.x, size.y));
        glUniform1f(program_.Uniform("uRadius"), mode == kText ? 0.0f : radius);
        // Passed on as the enum's own value, so the order of FillMethod must stay that of the
        // shader's numbers.
        glUniform1i(program_.Uniform("uFillMethod"), static_cast<GLint>(item.fillMethod));
        glUniform1i(program_.Uniform("uFillOrigin"), FillOriginCode(item.fillOrigin));
        glUniform1i(program_.Uniform("uClockwise"), item.fillClockwise ? 1 : 0);
        glUniform1f(program_.Uniform("uFill"), mode == kText ? 1.0f : std::clamp(item.fillAmount, 0.0f, 1.0f));
        if (mode == kText && item.texture) {
            glUniform4fv(program_.Uniform("uOutlineColor"), 1, glm::value_ptr(item.outlineColor));
            // The shader steps through the atlas, so the width is turned into texels: 2 points at
            // 0.5 points per texel are 4 texels.
            const float texels = item.pointsPerTexel > 0.0f ? item.outlineWidth / item.pointsPerTexel : 0.0f;
            glUniform1f(program_.Uniform("uOutlineTexels"), texels);
            glUniform2f(program_.Uniform("uTexel"), 1.0f / static_cast<float>(item.texture->width),
                        1.0f / static_cast<float>(item.texture->height));
        } else {
            // Uniforms keep their value between draws; this stops a previous text's outline from
            // carrying over.
            glUniform1f(program_.Uniform("uOutlineTexels"), 0.0f);
        }
        glDrawArrays(GL_TRIANGLES, spans_[i].first, spans_[i].count);
    }

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    // Depth writes must be back on, since clearing the depth buffer obeys this mask too.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
