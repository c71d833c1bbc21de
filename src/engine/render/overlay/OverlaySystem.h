#pragma once
// The scene side of the 2D layer: in the render phase it turns the enabled world labels and
// canvases (with their images and texts) into the frame's overlay list, in drawing order: world
// labels first (under the interface), then the canvases by sort order, then the frame-time
// display on top. Components enrol while enabled, as the 3D renderers do with the render system.
#include <optional>
#include <unordered_map>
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
class Selectable;
class UiCanvas;
class UiImage;
class UiText;
class WorldLabel;

// Where a world point shows on the surface, in points (origin top-left, y down); nothing when it
// lies behind the camera or outside the picture.
std::optional<glm::vec2> ProjectToSurface(const CameraView& camera, const DrawingSurface& surface, glm::vec3 point);

// A pointer or touch position as the input service reports it (window pixels from the bottom-left
// corner, y up) in the 2D layer's points (from the top-left, y down), for hit tests on the layout.
glm::vec2 SurfacePointOfPointer(glm::vec2 pixels, const DrawingSurface& surface);

// An interface element's place as drawn: its layout rectangle (UiRect) moved and scaled by its
// object's transform and those of the objects above it. Layout points of its canvas; the canvas's
// own object never moves.
struct UiPlacement {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 Apply(glm::vec2 point) const { return point * scale + offset; }
    ScreenRect Apply(const ScreenRect& rect) const;
    // This placement after `inner` (inner first).
    UiPlacement Then(const UiPlacement& inner) const { return {scale * inner.scale, scale * inner.offset + offset}; }
    // How much text and corners grow: the smaller of the two scales.
    float uniformScale() const;
};

// A control as drawn this frame, for the pointer and for navigation.
struct DrawnControl {
    Selectable* control = nullptr;
    ScreenRect rect;  // surface points
    int sortOrder = 0;
};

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
    // The rectangle as drawn: the layout rectangle moved and scaled by the transforms on the way
    // down (see UiPlacement) and, for the focused control, its focus growth.
    static std::optional<ScreenRect> DrawnRect(const GameObject& object, const DrawingSurface& surface);

    // Every control under the active canvases, in drawing order (the last is on top), where it is
    // drawn. Inactive objects are left out; whether a control can be used is the caller's question.
    void CollectControls(const DrawingSurface& surface, std::vector<DrawnControl>& out);

    // The gold edge drawn around the focused control, in layout points.
    static constexpr float kFocusOutline = 3.0f;
    static constexpr glm::vec4 kFocusOutlineColor{1.0f, 210.0f / 255.0f, 63.0f / 255.0f, 1.0f};

private:
    void ExtractLabels(RenderFrame& frame, const DrawingSurface& surface);
    void ExtractCanvas(const UiCanvas& canvas, RenderFrame& frame, const DrawingSurface& surface);
    struct VisitState {
        float scale = 1.0f;  // surface points per layout point
        float alpha = 1.0f;  // the groups' alpha so far
        UiPlacement placement;
    };
    // What the controls' states change in drawing: tints of target graphics, the focused one's
    // growth and outline, the editing field's caret.
    void PrepareLooks();
    void SortCanvases();
    void Visit(const GameObject& object, const ScreenRect& parent, const VisitState& state,
               const DrawingSurface& surface, std::vector<OverlayItem>& items, bool isCanvas = false);
    // Whether the object is a control's or lies above one (always, when no event system knows
    // the controls).
    bool OnAControlPath(const GameObject& object) const;
    void VisitControls(const GameObject& object, const ScreenRect& parent, const UiPlacement& placement,
                       float scale, int sortOrder, std::vector<DrawnControl>& out);
    void AppendCaret(const UiText& text, const ScreenRect& box, float size, float alpha,
                     const DrawingSurface& surface, std::vector<OverlayItem>& items);

    RenderRegistry<UiCanvas> canvases_;
    RenderRegistry<WorldLabel> labels_;
    FrameTimeOverlay* frameTime_ = nullptr;
    std::vector<const UiCanvas*> sorted_;  // scratch of Extract
    std::unordered_map<const UiImage*, glm::vec4> tints_;  // scratch of PrepareLooks
    const GameObject* grown_ = nullptr;
    float growth_ = 1.0f;
    const UiImage* outlined_ = nullptr;
    const UiText* caretText_ = nullptr;
    // Scratch of CollectControls: the objects of enabled controls (true) and those above them
    // (false), and the focused object, whose growth moves its rectangle.
    std::unordered_map<const GameObject*, bool> controlPaths_;
    bool pathsKnown_ = false;
    const GameObject* hitFocus_ = nullptr;
    // Items of the last frame's layer.
    std::size_t lastItemCount_ = 0;
};

}  // namespace engine
