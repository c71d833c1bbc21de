#pragma once
// The scene side of rendering: in the render phase it extracts what is to be drawn from the scene's
// components (the main camera and its screen effects, the light, the environment, every enabled
// mesh renderer, blob shadow and particle system) into a RenderFrame and hands it to the render server. In the present phase, before the
// window swaps, it saves a requested screenshot of the finished picture.
//
// Components enrol themselves while enabled (OnEnable / OnDisable), so the system never walks the
// scene for them. Batches are keyed by (mesh, material); a batch's place and the order of its
// instances follow the order in which the renderers were enabled, so a run repeats exactly.
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/ScreenshotRequest.h"
#include "engine/render/ViewMath.h"
#include "engine/scene/WorldMatrixMemo.h"
#include "engine/scene/Engine.h"

namespace engine {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;
class RenderEnvironment;
class RenderServer;

class RenderSystem : public FrameSystem {
public:
    // After the window's clear (if it clears) and before the later layers (2D, text) that draw on top.
    static constexpr int kDrawOrder = 0;
    // In the present phase, before the window's swap (SdlWindowSystem::kSwapOrder).
    static constexpr int kCaptureOrder = 900;

    // The engine's render system, made on first use.
    static RenderSystem& Of(Engine& engine) { return engine.Service<RenderSystem>(); }
    // The running engine's, if it has one; never makes one (for components switching off while
    // the engine shuts down).
    static RenderSystem* Find();

    std::vector<PhaseSlot> Phases() const override {
        return {{FramePhase::Render, kDrawOrder}, {FramePhase::Present, kCaptureOrder}};
    }
    void RunPhase(FramePhase phase) override;

    void Add(MeshRenderer* renderer) { renderers_.Add(renderer); }
    void Remove(MeshRenderer* renderer) { renderers_.Remove(renderer); }
    void Add(Light* light) { lights_.Add(light); }
    void Remove(Light* light) { lights_.Remove(light); }
    void Add(BlobShadow* shadow) { shadows_.Add(shadow); }
    void Remove(BlobShadow* shadow) { shadows_.Remove(shadow); }
    void Add(RenderEnvironment* environment) { environments_.Add(environment); }
    void Remove(RenderEnvironment* environment) { environments_.Remove(environment); }
    std::size_t rendererCount() const { return renderers_.size(); }

    // What the scene shows now, seen on a surface of this size (its aspect shapes the projection).
    RenderFrame Extract(const DrawingSurface& surface);

    // Saves a PNG of the picture of frame `frame` (engine frame number; 0: the next frame drawn), or
    // of the frame in which the run quits if that comes first; taken after everything is drawn and
    // before it is shown. A later request replaces a pending one.
    void RequestScreenshot(std::string path, long frame = 0);
    // Saves a PNG of the first frame whose game time (Time::time()) reaches `seconds`; the run goes
    // on. A later request replaces a pending one.
    void RequestScreenshotAtTime(std::string path, double seconds);
    bool screenshotPending() const { return pendingScreenshot_.has_value(); }
    // Whether the last requested screenshot was saved; nothing before one has been taken.
    std::optional<bool> lastScreenshotSaved() const { return lastScreenshotSaved_; }

private:
    void Draw() override;
    void TakeScreenshotIfDue();
    Camera* ChooseCamera() const;
    void ExtractBatches(RenderFrame& frame);
    void ExtractShadows(RenderFrame& frame);
    void ExtractScreenEffects(RenderFrame& frame, const Camera& camera);
    void ExtractParticles(RenderFrame& frame);

    RenderRegistry<MeshRenderer> renderers_;
    RenderRegistry<Light> lights_;
    RenderRegistry<BlobShadow> shadows_;
    RenderRegistry<RenderEnvironment> environments_;
    std::optional<ScreenshotRequest> pendingScreenshot_;
    std::optional<bool> lastScreenshotSaved_;
    /** Objects whose renderer had no material, warned about once each (by instance id). */
    std::unordered_set<uint64_t> warnedNoMaterial_;
    /** Cameras whose height fog had an unusable setting, warned about once each. */
    std::unordered_set<uint64_t> warnedBadFog_;
    /** Scratch of Extract: (mesh, material id) to the batch's place (which list, where in it),
     *  for the extraction numbered `extraction`. Entries of earlier extractions stay, so that a key
     *  seen before costs no allocation. */
    struct BatchPlace {
        uint64_t extraction = 0;
        bool transparent = false;
        std::size_t index = 0;
    };
    std::unordered_map<uint64_t, BatchPlace> batchIndex_;
    uint64_t extractions_ = 0;
    /** The lists of the frame drawn last, handed back after drawing so that the next extraction
     *  fills them again without allocating: the batches (see-through ones in their own list while
     *  they are gathered), the shadows and the particles. */
    std::vector<DrawBatch> batchStore_;
    std::vector<DrawBatch> transparentStore_;
    std::vector<BlobShadowData> shadowStore_;
    std::vector<ParticleData> particleStore_;
    /** Scratch of Extract: the world matrices of this frame's renderers and their parents. */
    WorldMatrixMemo worldMatrices_;
};

}  // namespace engine
