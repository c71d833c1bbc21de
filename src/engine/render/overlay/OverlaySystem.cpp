#include "engine/render/overlay/OverlaySystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/FrameTimeOverlay.h"
#include "engine/render/overlay/OverlayItems.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

ScreenRect Scaled(const ScreenRect& rect, float scale) { return {rect.min * scale, rect.max * scale}; }

ScreenRect CanvasRect(const DrawingSurface& surface, float scale) {
    return {glm::vec2(0.0f), glm::vec2(static_cast<float>(surface.widthPoints), static_cast<float>(surface.heightPoints)) / scale};
}

// The element's own rectangle: its UiRect's (enabled or not: a layout is not switched off) or
// the parent's.
ScreenRect OwnRect(const GameObject& object, const ScreenRect& parent) {
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->Resolve(parent);
    return parent;
}

}  // namespace

std::optional<glm::vec2> ProjectToSurface(const CameraView& camera, const DrawingSurface& surface, glm::vec3 point) {
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
    // At or behind the eye: the projection would mirror it onto the screen.
    if (!(clip.w > 1e-4f)) return std::nullopt;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (!std::isfinite(ndc.x) || !std::isfinite(ndc.y) || std::fabs(ndc.x) > 1.0f || std::fabs(ndc.y) > 1.0f)
        return std::nullopt;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * static_cast<float>(surface.widthPoints),
                     (0.5f - ndc.y * 0.5f) * static_cast<float>(surface.heightPoints));
}

glm::vec2 SurfacePointOfPointer(glm::vec2 pixels, const DrawingSurface& surface) {
    const float ppp = surface.pixelsPerPoint();
    return {pixels.x / ppp, static_cast<float>(surface.heightPoints) - pixels.y / ppp};
}

OverlaySystem& OverlaySystem::Of(Engine& engine) { return engine.Service<OverlaySystem>(); }

OverlaySystem* OverlaySystem::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<OverlaySystem>() : nullptr;
}

void OverlaySystem::Extract(RenderFrame& frame, const DrawingSurface& surface) {
    if (surface.widthPoints <= 0 || surface.heightPoints <= 0) return;
    ExtractLabels(frame, surface);

    sorted_.clear();
    canvases_.ForEach([&](UiCanvas& canvas) {
        if (canvas.isActiveAndEnabled()) sorted_.push_back(&canvas);
    });
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    for (const UiCanvas* canvas : sorted_) ExtractCanvas(*canvas, frame, surface);

    // Made with the first frame drawn, so F3 works in every run that draws.
    if (!frameTime_) frameTime_ = &Engine::Get().Service<FrameTimeOverlay>();
    frameTime_->AppendTo(frame.overlay, surface);
}

void OverlaySystem::ExtractLabels(RenderFrame& frame, const DrawingSurface& surface) {
    if (!frame.hasCamera) return;
    FontLibrary& fonts = FontLibrary::Of(Engine::Get());
    const float pixelsPerPoint = surface.pixelsPerPoint();
    labels_.ForEach([&](WorldLabel& label) {
        if (!label.isActiveAndEnabled() || label.text.empty()) return;
        const glm::vec3 point = label.anchorPoint();
        if (label.maxDistance > 0.0f && glm::length(point - frame.camera.position) > label.maxDistance) return;
        const std::optional<glm::vec2> at = ProjectToSurface(frame.camera, surface, point);
        if (!at) return;
        TextStyle style;
        style.font = label.bold ? FontStyle::Bold : FontStyle::Regular;
        style.size = label.fontSize;
        style.color = label.color;
        style.alignment = TextAnchor::LowerCenter;  // standing on the point
        style.outlineWidth = label.outlineWidth;
        style.outlineColor = label.outlineColor;
        // Rounded to whole pixels so a label that drifts by a fraction does not shimmer.
        const glm::vec2 foot = glm::round(*at * pixelsPerPoint) / pixelsPerPoint;
        if (auto item = MakeTextItem(fonts, label.text, style, {foot, foot}, pixelsPerPoint))
            frame.overlay.push_back(std::move(*item));
    });
}

void OverlaySystem::ExtractCanvas(const UiCanvas& canvas, RenderFrame& frame, const DrawingSurface& surface) {
    const float scale = canvas.ScaleFor(surface);
    const GameObject& root = *canvas.gameObject();
    const ScreenRect area = CanvasRect(surface, scale);
    Visit(root, area, scale, surface, frame.overlay);
}

void OverlaySystem::Visit(const GameObject& object, const ScreenRect& parent, float scale,
                          const DrawingSurface& surface, std::vector<OverlayItem>& items) {
    if (!object.activeInHierarchy()) return;
    const ScreenRect rect = OwnRect(object, parent);
    const ScreenRect onSurface = Scaled(rect, scale);
    for (const auto& component : object.components()) {
        if (!component->isActiveAndEnabled()) continue;
        if (const auto* image = dynamic_cast<const UiImage*>(component.get())) {
            OverlayItem item = MakePanelItem(onSurface, image->color, image->cornerRadius * scale);
            item.texture = image->texture;
            item.fillMethod = image->fillMethod;
            item.fillOrigin = image->fillOrigin;
            item.fillClockwise = image->fillClockwise;
            item.fillAmount = image->clampedFillAmount();
            // Nothing to draw: an empty fill, a rectangle without area, a texture without pixels.
            const glm::vec2 size = onSurface.size();
            if (item.fillAmount <= 0.0f || !(size.x > 0.0f && size.y > 0.0f) || (item.texture && item.texture->empty()))
                continue;
            items.push_back(std::move(item));
        } else if (const auto* text = dynamic_cast<const UiText*>(component.get())) {
            TextStyle style;
            style.font = text->style();
            style.size = text->fontSize * scale;
            style.color = text->color;
            style.alignment = text->alignment;
            style.outlineWidth = text->outlineWidth * scale;
            style.outlineColor = text->outlineColor;
            style.wrap = text->wrap;
            if (auto item = MakeTextItem(FontLibrary::Of(Engine::Get()), text->text, style, onSurface,
                                         surface.pixelsPerPoint()))
                items.push_back(std::move(*item));
        }
    }
    for (const auto& child : object.children()) {
        // A canvas further down is a layer of its own, drawn in its own turn.
        if (child->GetComponent<UiCanvas>()) continue;
        Visit(*child, rect, scale, surface, items);
    }
}

std::optional<ScreenRect> OverlaySystem::LayoutRect(const GameObject& object, const DrawingSurface& surface) {
    const UiCanvas* canvas = object.GetComponentInParent<UiCanvas>();
    if (!canvas || surface.widthPoints <= 0 || surface.heightPoints <= 0) return std::nullopt;
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o && o != canvas->gameObject(); o = o->parent()) chain.push_back(o);
    const float scale = canvas->ScaleFor(surface);
    ScreenRect rect = OwnRect(*canvas->gameObject(), CanvasRect(surface, scale));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) rect = OwnRect(**it, rect);
    return Scaled(rect, scale);
}

}  // namespace engine
