#pragma once
// The renderer of headless runs and tests: draws nothing, keeps the last frame it was given and
// counts what it would have drawn, so tests can check what reaches the screen without a GPU.
// A run that nobody inspects (the game's --headless mode, benchmarks) switches the frames off,
// and is then spared building them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderServer.h"

namespace engine {

class NullRenderBackend : public RenderServer {
public:
    // The surface a headless run pretends to draw into: the game's usual window.
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    std::string name() const override { return "null"; }
    bool usable() const override { return true; }
    bool wantsFrames() const override { return wantsFrames_; }
    DrawingSurface surface() const override { return surface_; }
    void Draw(const RenderFrame& frame) override;
    std::optional<Image> ReadPixels() override { return std::nullopt; }

    // Whether frames are built and kept (they are unless switched off).
    void SetWantsFrames(bool wanted) { wantsFrames_ = wanted; }
    // A different surface, as a resized window would report.
    void SetSurface(const DrawingSurface& surface) { surface_ = surface; }

    // --- what it was given ---
    long framesDrawn() const { return framesDrawn_; }
    const RenderFrame& lastFrame() const { return last_; }
    // Instanced draws of the last frame: one per batch, one more for the blob shadows if any, one
    // more for the particles if any.
    std::size_t drawCalls() const;
    // Instances of the last frame drawn with this mesh / this material.
    std::size_t InstancesOf(PrimitiveMesh mesh) const;
    std::size_t InstancesOf(const Material& material) const;
    // The batch of the last frame with this mesh and material, or null.
    const DrawBatch* BatchOf(PrimitiveMesh mesh, const Material& material) const;
    // The 2D layer of the last frame, in drawing order.
    const std::vector<OverlayItem>& overlay() const { return last_.overlay; }
    // The first text item of the last frame that writes exactly this, or null.
    const OverlayItem* FindText(std::string_view text) const;

private:
    DrawingSurface surface_{kDefaultWidth, kDefaultHeight, kDefaultWidth, kDefaultHeight};
    long framesDrawn_ = 0;
    bool wantsFrames_ = true;
    RenderFrame last_;
};

}  // namespace engine
