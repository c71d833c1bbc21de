/*
 * Turns the live scene into one RenderFrame per render phase, hands it to the render server, and
 * in the present phase reads the picture back for a requested screenshot. Extract gathers the
 * camera and its effects, ambient light and fog, the sun, mesh batches, shadows, particles and the
 * overlay. Draw then takes the batch, shadow and particle lists back into the stores, so the next
 * extraction refills vectors that already have room. Components are walked in the order they were
 * enabled, which settles which environment and light count.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/HeightFog.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderServer.h"
#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RunningComponents.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// One number per pair of mesh and material: the mesh value stays below kPrimitiveMeshCount (7), so
// pairs cannot collide. Material 3 with Cylinder (2) gives 23; material 4 starts at 28.
uint64_t BatchKey(PrimitiveMesh mesh, uint64_t materialId) {
    return materialId * kPrimitiveMeshCount + static_cast<uint64_t>(mesh);
}

}  // namespace

RenderSystem* RenderSystem::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<RenderSystem>() : nullptr;
}

// The screenshot step must come before the buffers are swapped, because ReadPixels reads what Draw
// left in the target.
void RenderSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Render) Draw();
    if (phase == FramePhase::Present) TakeScreenshotIfDue();
}

void RenderSystem::Draw() {
    RenderServer& server = RenderServer::Of(Engine::Get());
    if (!server.usable() || !server.wantsFrames()) return;
    RenderFrame frame = Extract(server.surface());
    server.Draw(frame);
    // The frame is gutted from here on: a backend that wants to keep it has to copy it inside
    // Draw.
    batchStore_ = std::move(frame.batches);
    shadowStore_ = std::move(frame.shadows);
    particleStore_ = std::move(frame.particles);
}

Camera* RenderSystem::ChooseCamera() const {
    // The main camera, else the enabled camera of least depth (the first of equals).
    if (Camera* main = Camera::main()) return main;
    Camera* chosen = nullptr;
    Engine& engine = Engine::Get();
    // The strict comparison keeps the earlier of two equals: depths 2, 0, 0 choose the second
    // camera. With no camera at all the result is null and the frame is marked as having none.
    if (auto* cameras = engine.FindService<RunningComponents<Camera>>())
        cameras->ForEach(engine, [&chosen](Camera* camera) {
            if (!chosen || camera->depth < chosen->depth) chosen = camera;
            return true;
        });
    return chosen;
}

// Without a camera the lists are still filled, while the view, the screen effects and the height
// fog keep the frame's defaults.
RenderFrame RenderSystem::Extract(const DrawingSurface& surface) {
    RenderFrame frame;
    Engine& engine = Engine::Get();
    frame.frameNumber = engine.time().frameCount;

    if (Camera* camera = ChooseCamera()) {
        const Transform& t = camera->transform();
        frame.hasCamera = true;
        frame.camera.position = t.position();
        frame.camera.view = ViewMatrix(frame.camera.position, t.rotation());
        frame.camera.projection = ProjectionMatrix(camera->lens(), surface.aspect());
        frame.camera.backgroundColor = camera->backgroundColor;
        ExtractScreenEffects(frame, *camera);
    }

    frame.ambientColor = RenderEnvironment::kDefaultAmbient;
    // Each enabled environment overwrites all the values of the one before, so the last enabled
    // wins whole: its `fog = false` also switches off an earlier one's fog.
    environments_.ForEach([&](RenderEnvironment& environment) {
        if (!environment.isActiveAndEnabled()) return;
        frame.ambientColor = environment.ambientColor;
        frame.fog.enabled = environment.fog;
        frame.fog.color = environment.fogColor;
        frame.fog.startDistance = environment.fogStartDistance;
        frame.fog.endDistance = environment.fogEndDistance;
    });

    bool lit = false;
    // Here the first enabled light wins. The walk cannot be cut short, so the flag makes the later
    // ones return at once; a light of intensity 0 still takes the place.
    lights_.ForEach([&](Light& light) {
        if (lit || !light.isActiveAndEnabled()) return;
        lit = true;
        const glm::vec3 forward = light.transform().forward();
        const float length = glm::length(forward);
        // A forward of zero or non-finite length would divide into NaN, so the default, straight
        // down, stays.
        if (std::isfinite(length) && length > 0.0f) frame.light.direction = forward / length;
        frame.light.radiance = glm::vec3(light.color) * std::max(light.intensity, 0.0f);
    });

    ExtractBatches(frame);
    ExtractShadows(frame);
    ExtractParticles(frame);
    OverlaySystem::Of(engine).Extract(frame, surface);
    return frame;
}

namespace {
// The next batch of a list being filled again: one of the last frame's, emptied, or a new one.
DrawBatch& NextBatch(std::vector<DrawBatch>& list, std::size_t& used, PrimitiveMesh mesh, const Material& material) {
    // A reused slot keeps the capacity of its transforms. Growing the list can move its batches,
    // so callers remember an index rather than the returned reference.
    if (used == list.size()) list.emplace_back();
    DrawBatch& batch = list[used++];
    batch.mesh = mesh;
    batch.material.id = material.id();
    batch.material.name = material.name;
    batch.material.color = material.color;
    batch.material.emission = material.emission;
    batch.transforms.clear();
    return batch;
}
}  // namespace

void RenderSystem::ExtractBatches(RenderFrame& frame) {
    // Places in batchIndex_ outlive the frame; a new extraction number makes them all stale
    // without emptying the map.
    const uint64_t extraction = ++extractions_;
    worldMatrices_.Clear(renderers_.size());
    std::vector<DrawBatch>& opaque = batchStore_;
    std::vector<DrawBatch>& transparent = transparentStore_;
    std::size_t opaqueUsed = 0;
    std::size_t transparentUsed = 0;
    uint64_t lastKey = 0;
    // Null until the first renderer, so the initial lastKey of 0 cannot pass for a real match.
    BatchPlace* lastPlace = nullptr;
    renderers_.ForEach([&](MeshRenderer& renderer) {
        if (!renderer.isActiveAndEnabled()) return;
        const Material* material = renderer.material.get();
        if (!material) {
            material = Material::Default().get();
            // The insert succeeds only once per object id, which limits the warning to one per
            // object instead of one per frame.
            if (warnedNoMaterial_.insert(renderer.gameObject()->instanceId()).second)
                log::Warning("The mesh renderer on '" + renderer.name() + "' has no material; drawn in the default");
        }
        // Renderers enabled together (the parts of one tile) mostly share a batch with the last.
        const uint64_t key = BatchKey(renderer.mesh, material->id());
        BatchPlace& place = lastPlace != nullptr && key == lastKey ? *lastPlace : batchIndex_[key];
        lastKey = key;
        lastPlace = &place;
        if (place.extraction != extraction) {
            place.extraction = extraction;
            place.transparent = material->transparent();
            // The index is read before NextBatch raises the counter: with 2 opaque batches in use
            // the new one gets index 2 and the counter becomes 3.
            place.index = place.transparent ? transparentUsed : opaqueUsed;
            NextBatch(place.transparent ? transparent : opaque, place.transparent ? transparentUsed : opaqueUsed,
                      renderer.mesh, *material);
        }
        (place.transparent ? transparent : opaque)[place.index].transforms.push_back(
            worldMatrices_.Of(renderer.transform()));
    });
    // The see-through batches after the opaque ones, their matrices swapped rather than copied:
    // the store keeps the places the last frame's batches had there.
    opaque.resize(opaqueUsed + transparentUsed);
    // With 3 opaque and 1 see-through batch, the list is cut or grown to 4 and the see-through one
    // lands in slot 3. The matrices swapped out are old ones, cleared when NextBatch reuses that
    // slot.
    for (std::size_t i = 0; i < transparentUsed; ++i) {
        DrawBatch& to = opaque[opaqueUsed + i];
        DrawBatch& from = transparent[i];
        to.mesh = from.mesh;
        to.material = from.material;
        to.transforms.swap(from.transforms);
    }
    frame.batches = std::move(opaque);
}

void RenderSystem::ExtractShadows(RenderFrame& frame) {
    frame.shadows = std::move(shadowStore_);
    frame.shadows.clear();
    shadows_.ForEach([&](BlobShadow& shadow) {
        if (!shadow.isActiveAndEnabled()) return;
        const glm::vec3 position = shadow.transform().position();
        const float height = position.y - shadow.groundHeight;
        // Nothing below the ground to fall on, nothing left once faded.
        if (!std::isfinite(height) || height < -0.5f || shadow.fadeHeight <= 0.0f || height >= shadow.fadeHeight)
            return;
        // With fadeHeight 4, a caster 1 m up has nearness 0.75: opacity 0.5 becomes 0.375 and
        // radius 0.5 becomes 0.4375. A caster up to half a meter below the ground is clamped to
        // full nearness.
        const float nearness = 1.0f - std::clamp(height / shadow.fadeHeight, 0.0f, 1.0f);
        const float opacity = std::clamp(shadow.opacity, 0.0f, 1.0f) * nearness;
        const float radius = std::max(shadow.radius, 0.0f) * (0.5f + 0.5f * nearness);
        if (opacity <= 0.0f || radius <= 0.0f) return;
        frame.shadows.push_back({{position.x, shadow.groundHeight, position.z}, radius, opacity});
    });
}

void RenderSystem::ExtractScreenEffects(RenderFrame& frame, const Camera& camera) {
    const GameObject& object = *camera.gameObject();
    // No stack at all is a camera whose effects nobody switched off.
    const auto* post = object.GetComponent<PostProcessingBehaviour>();
    frame.screenEffects = post == nullptr || post->isActiveAndEnabled();
    const auto* fog = object.GetComponent<HeightFog>();
    if (!frame.screenEffects || !fog || !fog->isActiveAndEnabled()) return;
    // Checked before anything is enabled, because std::max below would let a NaN through as its
    // first argument.
    if (!std::isfinite(fog->height) || !std::isfinite(fog->density) || !std::isfinite(fog->falloff)) {
        if (warnedBadFog_.insert(object.instanceId()).second)
            log::Warning("The height fog on '" + object.name() + "' has a setting that is not a number; not drawn");
        return;
    }
    frame.heightFog.enabled = true;
    frame.heightFog.height = fog->height;
    frame.heightFog.density = std::max(fog->density, 0.0f);
    frame.heightFog.falloff = std::max(fog->falloff, 0.0f);
    frame.heightFog.color = fog->color;
}

void RenderSystem::ExtractParticles(RenderFrame& frame) {
    frame.particles = std::move(particleStore_);
    frame.particles.clear();
    const ParticleSimulation* simulation = ParticleSimulation::Find();
    if (!simulation) return;
    simulation->ForEach([&](const ParticleSystem& system) {
        if (!system.isActiveAndEnabled() || system.particles().empty()) return;
        // Worked out once per system, since it builds a matrix that all its particles share.
        const ParticleSystem::WorldPlacement placement = system.Placement();
        for (const Particle& particle : system.particles()) {
            // Age 0.5 of lifetime 2 gives life 0.25, so a size going from 0.2 to 0 is 0.15 there.
            // A lifetime of 0 counts as fully lived and avoids the division.
            const float life = particle.lifetime > 0.0f ? std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f) : 1.0f;
            const float size = system.startSize + (system.endSize - system.startSize) * life;
            const glm::vec4 color = system.startColor + (system.endColor - system.startColor) * life;
            const glm::vec3 position = placement.PositionOf(particle);
            // One test covers three coordinates: a NaN or infinity in any of them makes the sum
            // non-finite.
            if (size <= 0.0f || color.a <= 0.0f || !std::isfinite(position.x + position.y + position.z)) continue;
            // Velocity times seconds is a length: 8 m/s at a lengthScale of 0.05 draws a streak of
            // 0.4 m.
            const glm::vec3 stretch =
                system.lengthScale > 0.0f ? placement.VelocityOf(particle) * system.lengthScale : glm::vec3(0.0f);
            frame.particles.push_back({position, size, color, stretch});
        }
    });
}

// Only one request is held: a later call, by frame or by time, replaces one still waiting.
void RenderSystem::RequestScreenshot(std::string path, long frame) {
    pendingScreenshot_ = ScreenshotRequest{std::move(path), frame, std::nullopt};
}

void RenderSystem::RequestScreenshotAtTime(std::string path, double seconds) {
    pendingScreenshot_ = ScreenshotRequest{std::move(path), 0, seconds};
}

void RenderSystem::TakeScreenshotIfDue() {
    if (!pendingScreenshot_) return;
    Engine& engine = Engine::Get();
    if (!pendingScreenshot_->Due(engine.time(), engine.quitRequested())) return;
    // Taken out and cleared before the read, so a failed screenshot is reported once and not tried
    // again next frame.
    const ScreenshotRequest request = std::move(*pendingScreenshot_);
    pendingScreenshot_.reset();
    RenderServer& server = RenderServer::Of(engine);
    const std::optional<Image> picture = server.ReadPixels();
    if (!picture) {
        log::Error("No screenshot " + request.path + ": the " + server.name() + " renderer has no picture to read");
        lastScreenshotSaved_ = false;
        return;
    }
    lastScreenshotSaved_ = WritePng(request.path, *picture);
    if (*lastScreenshotSaved_)
        log::Info("Screenshot of frame " + std::to_string(engine.time().frameCount) + " (game time " +
                  std::to_string(engine.time().time) + " s) saved to " + request.path);
}

}  // namespace engine
