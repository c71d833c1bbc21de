/*
 * Draws frames with GL, beginning with Start, whose result decides whether Draw and ReadPixels do
 * anything. Draw clears, streams the instance matrices into one buffer, then issues opaque
 * batches, shadows, see-through batches, particles and the overlay in that order. UploadInstances
 * has to run before DrawBatches, which reads the byte offsets left in instanceStart_. The helpers
 * pass GL state on to one another (bound buffer, program in use, blending, depth writes), so
 * moving a call can change what later ones draw.
 */
#include "engine/render/GlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ErrorMessage.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/GlFogUniforms.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/overlay/GlOverlayPass.h"

namespace engine {
namespace {

// These numbers have to equal the layout(location = ...) values in GlShaderSources.h; nothing
// checks them against each other.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kNormalLocation = 1;
constexpr GLuint kModelLocation = 2;  // four columns: 2 to 5
// Shares number 2 with the model matrix without a clash: the shadows have their own program and
// their own vertex array.
constexpr GLuint kShadowCenterLocation = 2;
constexpr GLuint kShadowOpacityLocation = 3;
// DrawShadows writes records in this order, and UploadMeshes sets the stride and offsets to match;
// change all three together.
constexpr int kShadowFloats = 5;  // centre x, y, z, radius, opacity
constexpr const char* kNoShaders = "The renderer's shaders could not be built: nothing will be drawn";

const char* ErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "unknown";
    }
}

// Grows a streamed buffer to hold `bytes` (doubling, so a growing scene does not reallocate every
// frame) and orphans its old contents, so the driver need not wait for last frame's draws.
void Reserve(GLuint buffer, GLsizeiptr& capacity, GLsizeiptr bytes) {
    // The buffer stays bound on return, and callers rely on that for their glBufferSubData. With a
    // capacity of 1000, a request for 1100 bytes gives 2000, while one for 5000 gives exactly
    // 5000.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
}

}  // namespace

// A failed start does not throw: the object exists with usable_ false, and Draw and ReadPixels
// return at once.
GlRenderBackend::GlRenderBackend() { usable_ = Start(); }

GlRenderBackend::~GlRenderBackend() {
    // After the window has gone, its context took every object along; touching GL then would
    // talk to no context at all.
    const bool current = context_ && SDL_GL_GetCurrentContext() == context_;
    // overlay_ is still null if Start stopped before creating it.
    if (overlay_) overlay_->Release(current);
    if (current) {
        ReleaseGpuObjects();
        particlePass_.Release();
    } else {
        // The programs' destructors run after this body. Zeroing their handles makes them skip
        // glDeleteProgram; in the branch above they keep the handles and delete while the context
        // is current.
        meshProgram_.Abandon();
        shadowProgram_.Abandon();
        particlePass_.Abandon();
    }
}

bool GlRenderBackend::Start() {
    context_ = SDL_GL_GetCurrentContext();
    if (!context_) {
        ShowErrorMessage("No OpenGL context: nothing will be drawn (the window must be open before the renderer starts)");
        return false;
    }
    // epoxy gives ten times the major version plus the minor, so 3.3 is 33 and 3.2, at 32, is
    // refused. The query needs a current context, hence the check before it.
    const int version = epoxy_gl_version();
    if (!epoxy_is_desktop_gl() || version < 33) {
        const char* offered = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ShowErrorMessage(std::string("OpenGL 3.3 core is needed; this driver offers ") + (offered ? offered : "no version") +
                             ": nothing will be drawn. A newer graphics driver may help.",
                         SDL_GL_GetCurrentWindow());
        return false;
    }
    // The order matters: the head declares the inputs and uniforms, and GLSL wants ApplyFog
    // declared before the main that calls it.
    const std::string meshFragment =
        std::string(gl_shaders::kMeshFragmentHead) + gl_shaders::kFogFunction + gl_shaders::kMeshFragmentBody;
    const std::string shadowFragment =
        std::string(gl_shaders::kShadowFragmentHead) + gl_shaders::kFogFunction + gl_shaders::kShadowFragmentBody;
    const DriverAllocations shaderCompiler;
    // The first failure ends the chain, so the user sees one message; GlProgram has already logged
    // the details for the two programs built here.
    if (!meshProgram_.Build("the meshes", gl_shaders::kMeshVertex, meshFragment.c_str()) ||
        !shadowProgram_.Build("the blob shadows", gl_shaders::kShadowVertex, shadowFragment.c_str()) ||
        !particlePass_.Start()) {
        ShowErrorMessage(kNoShaders, SDL_GL_GetCurrentWindow());
        return false;
    }
    overlay_ = std::make_unique<GlOverlayPass>();
    if (!overlay_->Start()) {
        ShowErrorMessage(kNoShaders, SDL_GL_GetCurrentWindow());
        return false;
    }
    // Both names must exist before UploadMeshes, which ties the shadow vertex array to
    // shadowBuffer_. Their storage comes later, from Reserve.
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &shadowBuffer_);
    UploadMeshes();
    ReportErrors("start-up");
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::Info(std::string("Drawing with ") + (renderer ? renderer : "an unnamed GL renderer"));
    return true;
}

void GlRenderBackend::UploadMeshes() {
    for (PrimitiveMesh kind : kPrimitiveMeshes) {
        const MeshData& data = PrimitiveMeshData(kind);
        GpuMesh& mesh = meshes_[static_cast<std::size_t>(kind)];
        glGenVertexArrays(1, &mesh.vertexArray);
        glGenBuffers(1, &mesh.vertexBuffer);
        glGenBuffers(1, &mesh.indexBuffer);
        // Bound before the rest because the vertex array records the attribute setup and the index
        // buffer binding that follow; drawing then needs only this one bind, plus the matrix
        // pointers.
        glBindVertexArray(mesh.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(kPositionLocation);
        glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(kNormalLocation);
        glVertexAttribPointer(kNormalLocation, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        mesh.indexCount = static_cast<GLsizei>(data.indices.size());
        // The model matrix comes from the instance buffer; where in it is set per batch.
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(kModelLocation + column);
            // A divisor of 1 steps the attribute once per instance instead of once per vertex, so
            // all vertices of one object see the same matrix.
            glVertexAttribDivisor(kModelLocation + column, 1);
        }
    }
    // The shadows borrow the plane's vertices and indices.
    const GpuMesh& plane = meshes_[static_cast<std::size_t>(PrimitiveMesh::Plane)];
    glGenVertexArrays(1, &shadowArray_);
    glBindVertexArray(shadowArray_);
    glBindBuffer(GL_ARRAY_BUFFER, plane.vertexBuffer);
    glEnableVertexAttribArray(kPositionLocation);
    glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, plane.indexBuffer);
    // Attribute pointers take whichever array buffer is bound when they are set. The position
    // above stays with the plane's buffer, while the centre and opacity below read from
    // shadowBuffer_.
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
    glEnableVertexAttribArray(kShadowCenterLocation);
    // Records are 20 bytes apart: centre and radius fill bytes 0 to 15, the opacity starts at byte
    // 16. The pointer remembers the buffer's name, so Reserve can reallocate the storage without
    // this being set up again.
    glVertexAttribPointer(kShadowCenterLocation, 4, GL_FLOAT, GL_FALSE, kShadowFloats * sizeof(float), nullptr);
    glVertexAttribDivisor(kShadowCenterLocation, 1);
    glEnableVertexAttribArray(kShadowOpacityLocation);
    glVertexAttribPointer(kShadowOpacityLocation, 1, GL_FLOAT, GL_FALSE, kShadowFloats * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(kShadowOpacityLocation, 1);
    // Unbinds the shadow array so that a later index buffer bind cannot alter it.
    glBindVertexArray(0);
}

// Needs the context current. The zero checks let it run after a start that stopped early, and
// clearing the names makes a second call harmless.
void GlRenderBackend::ReleaseGpuObjects() {
    for (GpuMesh& mesh : meshes_) {
        if (mesh.vertexArray) glDeleteVertexArrays(1, &mesh.vertexArray);
        if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
        if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
        mesh = {};
    }
    if (shadowArray_) glDeleteVertexArrays(1, &shadowArray_);
    if (shadowBuffer_) glDeleteBuffers(1, &shadowBuffer_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    shadowArray_ = shadowBuffer_ = instanceBuffer_ = 0;
}

DrawingSurface GlRenderBackend::surface() const {
    DrawingSurface surface;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return surface;
    // Window size and drawable size are asked for separately because they differ on high-density
    // displays; the viewport and ReadPixels use the pixel size.
    SDL_GetWindowSize(window, &surface.widthPoints, &surface.heightPoints);
    SDL_GL_GetDrawableSize(window, &surface.widthPixels, &surface.heightPixels);
    return surface;
}

void GlRenderBackend::Draw(const RenderFrame& frame) {
    if (!usable_) return;
    const DrawingSurface target = surface();
    if (!target.drawable()) {
        // Minimised: nothing to draw into, and nothing wrong.
        if (!reportedNoSurface_) log::Info("The window has no area; frames are not drawn until it has");
        reportedNoSurface_ = true;
        return;
    }
    reportedNoSurface_ = false;
    // The software renderer builds and caches its shader variants at the first draws.
    const DriverAllocations driverCaches;
    glViewport(0, 0, target.widthPixels, target.heightPixels);
    const glm::vec4& background = frame.camera.backgroundColor;
    glClearColor(background.r, background.g, background.b, 1.0f);
    // glClear obeys the depth mask: with depth writes still off from earlier drawing, the old
    // depth values would survive the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the 3D part is skipped, but the clear above and the overlay below still
    // happen.
    if (frame.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The view flips z (the world's forward is GL's -z), a mirror: faces wound counterclockwise
        // seen from outside arrive on screen clockwise.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        UploadInstances(frame);
        meshProgram_.Use();
        SetFrameUniforms(meshProgram_, frame);
        DrawBatches(frame, false);
        DrawShadows(frame);
        // DrawShadows may have switched programs. The frame uniforms need no second upload, since
        // GL keeps uniform values in the program they were set on.
        meshProgram_.Use();
        DrawBatches(frame, true);
        particlePass_.Draw(frame);
        // The see-through pass leaves blending on and depth writes off, so both are put back here.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }
    overlay_->Draw(frame.overlay, target);
    ReportErrors("drawing");
}

// The program must already be in use, as glUniform calls act on the current one. The shadow
// shaders declare no ambient or light uniforms; their lookups give -1, and GL ignores those calls.
void GlRenderBackend::SetFrameUniforms(GlProgram& program, const RenderFrame& frame) {
    // Applied right to left: world to view first, then projection.
    const glm::mat4 viewProjection = frame.camera.projection * frame.camera.view;
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetFogUniforms(program, frame);
    glUniform3fv(program.Uniform("uAmbient"), 1, glm::value_ptr(frame.ambientColor));
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(frame.light.direction));
    glUniform3fv(program.Uniform("uLightRadiance"), 1, glm::value_ptr(frame.light.radiance));
}

void GlRenderBackend::UploadInstances(const RenderFrame& frame) {
    instanceStart_.clear();
    GLsizeiptr bytes = 0;
    for (const DrawBatch& batch : frame.batches) {
        // Empty batches get an entry too, keeping the indices in step with frame.batches. Batches
        // of 3, 0 and 2 matrices at 64 bytes each start at 0, 192 and 192, for 320 bytes in total.
        instanceStart_.push_back(bytes);
        bytes += static_cast<GLsizeiptr>(batch.transforms.size() * sizeof(glm::mat4));
    }
    if (bytes == 0) return;
    // Reserve discards the old contents, so it runs once for the whole frame, before the first
    // batch is copied in.
    Reserve(instanceBuffer_, instanceCapacity_, bytes);
    for (std::size_t i = 0; i < frame.batches.size(); ++i) {
        const auto& transforms = frame.batches[i].transforms;
        if (transforms.empty()) continue;
        glBufferSubData(GL_ARRAY_BUFFER, instanceStart_[i],
                        static_cast<GLsizeiptr>(transforms.size() * sizeof(glm::mat4)), transforms.data());
    }
}

// Draws the batches whose material matches the flag, in the order the frame lists them, which also
// decides how see-through ones blend over each other.
void GlRenderBackend::DrawBatches(const RenderFrame& frame, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are still tested against the opaque depth but do not write their
        // own, so they cannot hide what is drawn after them.
        glDepthMask(GL_FALSE);
    }
    for (std::size_t i = 0; i < frame.batches.size(); ++i) {
        const DrawBatch& batch = frame.batches[i];
        if (batch.material.transparent() != transparent || batch.transforms.empty()) continue;
        const auto kind = static_cast<std::size_t>(batch.mesh);
        if (kind >= meshes_.size()) continue;
        const GpuMesh& mesh = meshes_[kind];
        glUniform4fv(meshProgram_.Uniform("uColor"), 1, glm::value_ptr(batch.material.color));
        glUniform3fv(meshProgram_.Uniform("uEmission"), 1, glm::value_ptr(batch.material.emission));
        glBindVertexArray(mesh.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // GL 3.3 has no instanced draw with a base instance, so the four column pointers are moved
        // to the batch's first matrix instead. For a batch starting at byte 192, column 2 begins
        // at 192 + 32 = 224.
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(kModelLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<const void*>(instanceStart_[i] +
                                                                static_cast<GLsizeiptr>(column * sizeof(glm::vec4))));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.transforms.size()));
    }
}

void GlRenderBackend::DrawShadows(const RenderFrame& frame) {
    if (frame.shadows.empty()) return;
    shadowRecords_.clear();
    for (const BlobShadowData& shadow : frame.shadows)
        shadowRecords_.insert(shadowRecords_.end(),
                              {shadow.center.x, shadow.center.y, shadow.center.z, shadow.radius, shadow.opacity});
    // Three shadows make 15 floats, or 60 bytes.
    const auto bytes = static_cast<GLsizeiptr>(shadowRecords_.size() * sizeof(float));
    Reserve(shadowBuffer_, shadowCapacity_, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, shadowRecords_.data());
    shadowProgram_.Use();
    SetFrameUniforms(shadowProgram_, frame);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Shadows darken the ground without entering the depth buffer, so overlapping ones do not cut
    // each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the shadows' depth towards the viewer, which together with the small
    // lift in the vertex shader keeps them in front of the ground they lie on.
    glPolygonOffset(-1.0f, -1.0f);
    glBindVertexArray(shadowArray_);
    glDrawElementsInstanced(GL_TRIANGLES, meshes_[static_cast<std::size_t>(PrimitiveMesh::Plane)].indexCount,
                            GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(frame.shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

std::size_t GlRenderBackend::overlayTextureCount() const { return overlay_ ? overlay_->textureCount() : 0; }

// Call it after Draw and before the buffers are swapped. Gives no picture when the backend is
// unusable or the window has no area.
std::optional<Image> GlRenderBackend::ReadPixels() {
    if (!usable_) return std::nullopt;
    const DrawingSurface target = surface();
    if (!target.drawable()) return std::nullopt;
    Image image;
    image.width = target.widthPixels;
    image.height = target.heightPixels;
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    // Rows are packed without padding, matching the size above: 800 by 600 pixels take 1,920,000
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The default read buffer is the one being drawn (the back buffer), which is what is wanted
    // before the swap.
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    ReportErrors("reading the picture");
    // glReadPixels delivers the bottom row first.
    FlipRows(image);
    // The picture is opaque on screen whatever alpha the blending left behind.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// Empties GL's error queue and names the stage it was called after; the error may stem from any GL
// call since the previous check.
void GlRenderBackend::ReportErrors(const char* during) {
    // Bounded: a lost context may report the same error for ever.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        // A kind seen before is skipped, but the loop goes on, as different errors may be waiting
        // behind it.
        if (!reportedErrors_.insert(error).second) continue;
        char code[16];
        // GL_INVALID_OPERATION, for instance, becomes 0x0502, well within the 16 characters.
        std::snprintf(code, sizeof code, "0x%04X", error);
        const std::string text = std::string("OpenGL error ") + code + " (" + ErrorName(error) + ") while " + during;
        // Out of graphics memory, the picture is lost for good: worth more than a line in the log.
        if (error == GL_OUT_OF_MEMORY)
            ShowErrorMessage(text + ": the graphics card has no memory left, so the picture may stay empty",
                             SDL_GL_GetCurrentWindow());
        else
            log::Error(text);
    }
}

}  // namespace engine
