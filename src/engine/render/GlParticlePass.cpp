#include "engine/render/GlParticlePass.h"

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlFogUniforms.h"
#include "engine/render/GlShaderSources.h"

namespace engine {
namespace {

constexpr GLuint kCornerLocation = 0;
constexpr GLuint kCenterSizeLocation = 1;
constexpr GLuint kColorLocation = 2;
constexpr GLuint kStretchLocation = 3;
constexpr int kRecordFloats = 11;  // centre x, y, z, size, colour r, g, b, a, stretch x, y, z

// Per vertex the corner of the quad, per instance the particle's centre and size, its colour and
// its streak. A disc's quad is spread along the camera's right and up (the rows of the view
// matrix); a streak's along its own direction, as long as the streak plus its size, and across
// it as wide as its size, turned about that direction to face the camera.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aStretch;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorldPosition;
void main() {
    vec3 along = uCameraUp;
    vec3 across = uCameraRight;
    float extent = aCenterSize.w;
    float streak = dot(aStretch, aStretch);
    if (streak > 1e-8) {
        vec3 axis = aStretch * inversesqrt(streak);
        vec3 side = cross(axis, uCameraPosition - aCenterSize.xyz);
        // Seen end on, a streak is a disc.
        if (dot(side, side) > 1e-8) {
            along = axis;
            across = normalize(side);
            extent += sqrt(streak);
        }
    }
    vec3 world = aCenterSize.xyz + across * (aCorner.x * aCenterSize.w) + along * (aCorner.y * extent);
    vCorner = aCorner * 2.0;
    vColor = aColor;
    vWorldPosition = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kParticleFragmentHead = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorldPosition;
out vec4 fragColor;
)";

constexpr const char* kParticleFragmentBody = R"(
void main() {
    float alpha = vColor.a * (1.0 - smoothstep(0.4, 1.0, length(vCorner)));
    if (alpha <= 0.0) discard;
    fragColor = vec4(ApplyFog(vColor.rgb, vWorldPosition), alpha);
}
)";

constexpr float kCorners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};

}  // namespace

bool GlParticlePass::Start() {
    const std::string fragment =
        std::string(kParticleFragmentHead) + gl_shaders::kFogFunction + kParticleFragmentBody;
    if (!program_.Build("the particles", kParticleVertex, fragment.c_str())) return false;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &cornerBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(kCornerLocation);
    glVertexAttribPointer(kCornerLocation, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glEnableVertexAttribArray(kCenterSizeLocation);
    glVertexAttribPointer(kCenterSizeLocation, 4, GL_FLOAT, GL_FALSE, kRecordFloats * sizeof(float), nullptr);
    glVertexAttribDivisor(kCenterSizeLocation, 1);
    glEnableVertexAttribArray(kColorLocation);
    glVertexAttribPointer(kColorLocation, 4, GL_FLOAT, GL_FALSE, kRecordFloats * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(kColorLocation, 1);
    glEnableVertexAttribArray(kStretchLocation);
    glVertexAttribPointer(kStretchLocation, 3, GL_FLOAT, GL_FALSE, kRecordFloats * sizeof(float),
                          reinterpret_cast<const void*>(8 * sizeof(float)));
    glVertexAttribDivisor(kStretchLocation, 1);
    glBindVertexArray(0);
    return true;
}

void GlParticlePass::Draw(const RenderFrame& frame) {
    if (frame.particles.empty() || !program_.valid()) return;
    records_.clear();
    records_.reserve(frame.particles.size() * kRecordFloats);
    for (const ParticleData& p : frame.particles)
        records_.insert(records_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g,
                                         p.color.b, p.color.a, p.stretch.x, p.stretch.y, p.stretch.z});
    const auto bytes = static_cast<GLsizeiptr>(records_.size() * sizeof(float));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Grown by doubling and orphaned each frame, so the driver need not wait for last frame's draw.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max<GLsizeiptr>(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, records_.data());

    program_.Use();
    const glm::mat4 viewProjection = frame.camera.projection * frame.camera.view;
    const glm::mat4& view = frame.camera.view;
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program_.Uniform("uCameraRight"), 1, glm::value_ptr(right));
    glUniform3fv(program_.Uniform("uCameraUp"), 1, glm::value_ptr(up));
    SetFogUniforms(program_, frame);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A quad turned to the camera shows whichever side the view's mirror makes its front.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vertexArray_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(frame.particles.size()));
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlParticlePass::Release() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    vertexArray_ = cornerBuffer_ = instanceBuffer_ = 0;
}

void GlParticlePass::Abandon() {
    program_.Abandon();
    vertexArray_ = cornerBuffer_ = instanceBuffer_ = 0;
}

}  // namespace engine
