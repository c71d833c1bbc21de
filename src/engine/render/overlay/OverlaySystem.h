#pragma once
// The scene side of the 2D layer: in the render phase it turns the enabled world labels and
// canvases (with their images and texts) into the frame's overlay list, in drawing order: world
// labels first (under the interface), then the canvases by sort order, then the frame-time
// display on top. Components enrol while enabled, as the 3D renderers do with the render system.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/ViewMath.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Engine;
class FrameTimeOverlay;
class GameObject;
class UiCanvas;
class WorldLabel;

// Where a world point shows on the surface, in points (origin top-left, y down); nothing when it
// lies behind the camera or outside the picture.
std::optional<glm::vec2> ProjectToSurface(const CameraView& camera, const DrawingSurface& surface, glm::vec3 point);

// A pointer or touch position as the input service reports it (window pixels from the bottom-left
// corner, y up) in the 2D layer's points (from the top-left, y down), for hit tests on the layout.
glm::vec2 SurfacePointOfPointer(glm::vec2 pixels, const DrawingSurface& surface);

class OverlaySystem {
public:
    static OverlaySystem& Of(Engine& engine);
    // The running engine's, if it has one; never makes one.
    static OverlaySystem* Find();

    void Add(UiCanvas* canvas) { canvases_.Add(canvas); }
    void Remove(UiCanvas* canvas) { canvases_.Remove(canvas); }
    void Add(WorldLabel* label) { labels_.Add(label); }
    void Remove(WorldLabel* label) { labels_.Remove(label); }

    // Appends what the 2D layer shows now to the frame (its camera is used for the world labels).
    void Extract(RenderFrame& frame, const DrawingSurface& surface);

    // The rectangle the object's interface element covers on this surface (points), as the next
    // frame lays it out; nothing when the object is under no canvas.
    static std::optional<ScreenRect> LayoutRect(const GameObject& object, const DrawingSurface& surface);

private:
    void ExtractLabels(RenderFrame& frame, const DrawingSurface& surface);
    void ExtractCanvas(const UiCanvas& canvas, RenderFrame& frame, const DrawingSurface& surface);
    void Visit(const GameObject& object, const ScreenRect& parent, float scale, const DrawingSurface& surface,
               std::vector<OverlayItem>& items);

    RenderRegistry<UiCanvas> canvases_;
    RenderRegistry<WorldLabel> labels_;
    FrameTimeOverlay* frameTime_ = nullptr;
    std::vector<const UiCanvas*> sorted_;  // scratch of Extract
};

}  // namespace engine
