/*
 * Builds the frame's 2D list from world labels, canvases and the frame-time display, and answers
 * where elements and controls lie on the surface. A canvas is laid out in its own units from
 * parent to child; moves and scales travel beside the layout as a UiPlacement and are applied to a
 * finished rectangle, which is then scaled to surface points. Drawing, control collection and the
 * rectangle queries each walk the tree with the same helpers, so a change to one walk has to be
 * matched in the others. PrepareLooks must run before the canvases are drawn, since Visit reads
 * the tints, growth and caret target it leaves in members.
 */
#include "engine/render/overlay/OverlaySystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/FrameTimeOverlay.h"
#include "engine/render/overlay/OverlayItems.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// From canvas units to surface points, both measured from the top-left corner.
ScreenRect Scaled(const ScreenRect& rect, float scale) { return {rect.min * scale, rect.max * scale}; }

// The surface in canvas units: 1920 x 1080 points at scale 1.5 are 1280 x 720, which Scaled turns
// back into the full surface.
ScreenRect CanvasRect(const DrawingSurface& surface, float scale) {
    return {glm::vec2(0.0f), glm::vec2(static_cast<float>(surface.widthPoints), static_cast<float>(surface.heightPoints)) / scale};
}

// The element's own rectangle: its UiRect's (enabled or not: a layout is not switched off) or
// the parent's.
ScreenRect OwnRect(const GameObject& object, const ScreenRect& parent) {
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->Resolve(parent);
    return parent;
}

// The focused control's growth, when its transition grows it.
float FocusGrowth(const GameObject& object) {
    const EventSystem* events = EventSystem::Find();
    if (!events || events->currentSelected() != &object) return 1.0f;
    const Selectable* control = events->focusedControl();
    if (!control || control->transition != SelectableTransition::TintAndScale || !control->IsInteractable())
        return 1.0f;
    // A growth that is zero, negative or not finite would collapse or break the rectangle, so it
    // counts as none.
    return std::isfinite(control->focusScale) && control->focusScale > 0.0f ? control->focusScale : 1.0f;
}

// The object's own move and scale, about its pivot (x and y of the transform; y down like the
// layout), and a growth about its centre inside that. The canvas's own object stays put: it is the
// surface, wherever the scene put it.
UiPlacement OwnPlacement(const GameObject& object, const ScreenRect& rect, float growth, bool isCanvas = false) {
    if (isCanvas) return {};
    UiPlacement placement;
    const Transform& transform = object.transform();
    const glm::vec2 scale(transform.localScale.x, transform.localScale.y);
    const glm::vec2 shift(transform.localPosition.x, transform.localPosition.y);
    if (scale != glm::vec2(1.0f) || shift != glm::vec2(0.0f)) {
        const UiRect* own = object.GetComponent<UiRect>();
        const glm::vec2 pivot = rect.min + (own ? own->pivot : glm::vec2(0.5f)) * rect.size();
        // The offset is chosen so the pivot lands at pivot + shift whatever the scale. Pivot 100,
        // scale 2 and shift 10 give an offset of -90, and 100 * 2 - 90 = 110.
        placement = {scale, pivot + shift - pivot * scale};
    }
    if (growth != 1.0f) {
        const glm::vec2 centre = rect.center();
        // Same idea with no shift, so the centre stays where it is: centre 50 and growth 1.1 give
        // an offset of -5, and 55 - 5 = 50.
        placement = placement.Then({glm::vec2(growth), centre - centre * growth});
    }
    return placement;
}

}  // namespace

// A negative scale mirrors the rectangle and swaps its corners; sorting them again keeps min at
// the top left.
ScreenRect UiPlacement::Apply(const ScreenRect& rect) const {
    const glm::vec2 a = Apply(rect.min), b = Apply(rect.max);
    return {glm::min(a, b), glm::max(a, b)};
}

// One number for sizes that cannot stretch by axis, such as a font size or a corner radius: the
// smaller of the two, sign dropped, so (2, -0.5) gives 0.5. A result that is not finite becomes 0.
float UiPlacement::uniformScale() const {
    const float s = std::min(std::fabs(scale.x), std::fabs(scale.y));
    return std::isfinite(s) ? s : 0.0f;
}

// Gives the surface point, in points with y down, at which a world position appears, or nothing
// when it is outside the picture. On an 800 x 600 surface the view's centre lands at (400, 300),
// and normalised coordinates (0.5, 0.5) at (600, 150).
std::optional<glm::vec2> ProjectToSurface(const CameraView& camera, const DrawingSurface& surface, glm::vec3 point) {
    // The test below is written as a negation so that a w that is not a number is turned away too.
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
    // At or behind the eye: the projection would mirror it onto the screen.
    if (!(clip.w > 1e-4f)) return std::nullopt;
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (!std::isfinite(ndc.x) || !std::isfinite(ndc.y) || std::fabs(ndc.x) > 1.0f || std::fabs(ndc.y) > 1.0f)
        return std::nullopt;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * static_cast<float>(surface.widthPoints),
                     (0.5f - ndc.y * 0.5f) * static_cast<float>(surface.heightPoints));
}

// Pointer pixels count upwards from the bottom, the layout downwards from the top. At 2 pixels per
// point on a surface 600 points high, pixel y = 200 becomes 600 - 100 = 500.
glm::vec2 SurfacePointOfPointer(glm::vec2 pixels, const DrawingSurface& surface) {
    const float ppp = surface.pixelsPerPoint();
    return {pixels.x / ppp, static_cast<float>(surface.heightPoints) - pixels.y / ppp};
}

OverlaySystem& OverlaySystem::Of(Engine& engine) { return engine.Service<OverlaySystem>(); }

// Null when no engine is current, so callers must check.
OverlaySystem* OverlaySystem::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<OverlaySystem>() : nullptr;
}

// The order of the calls is the order of drawing: labels lie under the canvases, and the frame
// time goes on top.
void OverlaySystem::Extract(RenderFrame& frame, const DrawingSurface& surface) {
    if (surface.widthPoints <= 0 || surface.heightPoints <= 0) return;
    // The layer changes little from frame to frame: room for the last frame's items at once
    // spares moving every item (texts with their letters) as the list grows.
    frame.overlay.reserve(frame.overlay.size() + lastItemCount_);
    // Labels depend on the camera alone and not on the state PrepareLooks gathers, so they can go
    // first.
    ExtractLabels(frame, surface);

    SortCanvases();
    PrepareLooks();
    for (const UiCanvas* canvas : sorted_) ExtractCanvas(*canvas, frame, surface);

    // Made with the first frame drawn, so F3 works in every run that draws.
    if (!frameTime_) frameTime_ = &Engine::Get().Service<FrameTimeOverlay>();
    frameTime_->AppendTo(frame.overlay, surface);
    lastItemCount_ = frame.overlay.size();
}

// Rebuilt for each use, so the pointers hold no canvas that has since been switched off or
// removed. Canvases of equal order keep the order in which they are visited, so which of them lies
// on top does not flicker.
void OverlaySystem::SortCanvases() {
    sorted_.clear();
    canvases_.ForEach([&](UiCanvas& canvas) {
        if (canvas.isActiveAndEnabled()) sorted_.push_back(&canvas);
    });
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
}

// Turns the controls' state into what Visit needs for each image: a tint, and for the focused
// control its growth and edge. Everything is reset first, so without an event system no look from
// the last frame lingers.
void OverlaySystem::PrepareLooks() {
    tints_.clear();
    grown_ = nullptr;
    growth_ = 1.0f;
    outlined_ = nullptr;
    caretText_ = nullptr;
    const EventSystem* events = EventSystem::Find();
    if (!events) return;
    const Selectable* focused = events->focusedControl();
    events->ForEachControl([&](Selectable& control) {
        if (!control.isActiveAndEnabled() || control.transition == SelectableTransition::None) return;
        // A control may colour an image elsewhere; otherwise it colours the one on its own object.
        // With neither it gets no tint or edge, but can still grow.
        const UiImage* target = control.targetGraphic ? control.targetGraphic : control.GetComponent<UiImage>();
        const bool usable = control.IsInteractable();
        const bool isFocused = &control == focused;
        glm::vec4 tint = control.colors.normal;
        // Disabled wins over pressed, and pressed over highlighted: a focused button being held
        // down shows the pressed colour.
        if (!usable)
            tint = control.colors.disabled;
        else if (control.IsPressed())
            tint = control.colors.pressed;
        else if (isFocused || control.IsHovered())
            tint = control.colors.highlighted;
        if (target) tints_[target] = tint;
        if (isFocused && usable && control.transition == SelectableTransition::TintAndScale) {
            // The growth belongs to the control's object and so carries its children along, while
            // the edge belongs to the image.
            grown_ = control.gameObject();
            growth_ = FocusGrowth(*grown_);
            outlined_ = target;
        }
    });
    if (const InputField* field = events->editingField()) caretText_ = field->textComponent;
}

// Lists the enabled controls with their rectangles as drawn, in drawing order: canvases by sort
// order, parents before children. An entry therefore comes after those it is drawn over.
void OverlaySystem::CollectControls(const DrawingSurface& surface, std::vector<DrawnControl>& out) {
    out.clear();
    if (surface.widthPoints <= 0 || surface.heightPoints <= 0) return;
    SortCanvases();
    // Every pointer move asks this: the walk follows only the paths down to the enrolled controls
    // instead of looking at every component of every element for one.
    controlPaths_.clear();
    hitFocus_ = nullptr;
    const EventSystem* events = EventSystem::Find();
    // Without an event system there are no enrolled controls to follow, and the walk falls back to
    // searching the whole tree.
    pathsKnown_ = events != nullptr;
    if (events) {
        hitFocus_ = events->currentSelected();
        events->ForEachControl([&](Selectable& control) {
            if (!control.isActiveAndEnabled()) return;
            const GameObject* object = control.gameObject();
            // Marks true for an object that holds a control and false for one that merely leads to
            // it. Assignment is needed here, since the object may already be marked as another
            // control's ancestor.
            controlPaths_[object] = true;
            // Climbing stops at the first ancestor already marked, because its own ancestors were
            // marked with it. For two buttons in one row, the second climb ends at the row.
            for (const GameObject* above = object->parent(); above && controlPaths_.emplace(above, false).second;
                 above = above->parent()) {
            }
        });
    }
    for (const UiCanvas* canvas : sorted_) {
        const float scale = canvas->ScaleFor(surface);
        const GameObject& root = *canvas->gameObject();
        const ScreenRect area = OwnRect(root, CanvasRect(surface, scale));
        // The canvas's object is handled here and not in VisitControls, because its own move and
        // scale must not count, just as when drawing.
        for (const auto& component : root.components())
            if (auto* control = dynamic_cast<Selectable*>(component.get()); control && control->isActiveAndEnabled())
                out.push_back({control, Scaled(area, scale), canvas->sortOrder});
        for (const auto& child : root.children()) {
            // A nested canvas has its own entry in the sorted list; following it here would report
            // its controls twice.
            if (!OnAControlPath(*child) || child->GetComponent<UiCanvas>()) continue;
            VisitControls(*child, area, {}, scale, canvas->sortOrder, out);
        }
    }
}

bool OverlaySystem::OnAControlPath(const GameObject& object) const {
    return !pathsKnown_ || controlPaths_.count(&object) != 0;
}

void OverlaySystem::VisitControls(const GameObject& object, const ScreenRect& parent, const UiPlacement& placement,
                                  float scale, int sortOrder, std::vector<DrawnControl>& out) {
    if (!object.activeInHierarchy()) return;
    const ScreenRect rect = OwnRect(object, parent);
    // With the selected object already known, other elements skip the event system lookup.
    const float growth = pathsKnown_ ? (&object == hitFocus_ ? FocusGrowth(object) : 1.0f) : FocusGrowth(object);
    // Children get the layout rectangle and the placement separately, so anchors resolve against
    // the unmoved parent and the move is applied once, at the end.
    const UiPlacement here = placement.Then(OwnPlacement(object, rect, growth));
    const auto path = controlPaths_.find(&object);
    // The costly casts run just where an enrolled control is known to sit, or everywhere when the
    // paths are not known.
    if (!pathsKnown_ || (path != controlPaths_.end() && path->second))
        for (const auto& component : object.components())
            if (auto* control = dynamic_cast<Selectable*>(component.get()); control && control->isActiveAndEnabled())
                out.push_back({control, Scaled(here.Apply(rect), scale), sortOrder});
    for (const auto& child : object.children()) {
        if (!child->activeInHierarchy() || !OnAControlPath(*child) || child->GetComponent<UiCanvas>()) continue;
        VisitControls(*child, rect, here, scale, sortOrder, out);
    }
}

// Without a camera there is nothing to project with, so no label is shown.
void OverlaySystem::ExtractLabels(RenderFrame& frame, const DrawingSurface& surface) {
    if (!frame.hasCamera) return;
    FontLibrary& fonts = FontLibrary::Of(Engine::Get());
    const float pixelsPerPoint = surface.pixelsPerPoint();
    labels_.ForEach([&](WorldLabel& label) {
        if (!label.isActiveAndEnabled() || label.text.empty()) return;
        const glm::vec3 point = label.anchorPoint();
        // A maximum distance of 0 or less means no limit.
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
        // The box has no area, so the alignment alone places the text around the point. At 2
        // pixels per point, x = 100.3 is pixel 200.6, rounded to 201, which is 100.5 points.
        if (auto item = MakeTextItem(fonts, label.text, style, {foot, foot}, pixelsPerPoint))
            frame.overlay.push_back(std::move(*item));
    });
}

// The root starts from the default state with the canvas's scale; the last argument keeps its
// transform out of the layout.
void OverlaySystem::ExtractCanvas(const UiCanvas& canvas, RenderFrame& frame, const DrawingSurface& surface) {
    VisitState state;
    state.scale = canvas.ScaleFor(surface);
    const GameObject& root = *canvas.gameObject();
    const ScreenRect area = CanvasRect(surface, state.scale);
    Visit(root, area, state, surface, frame.overlay, true);
}

// Draws an object's components and then its children, so children lie over their parent. The state
// is copied at each level, so what one branch changes does not reach its siblings.
void OverlaySystem::Visit(const GameObject& object, const ScreenRect& parent, const VisitState& outer,
                          const DrawingSurface& surface, std::vector<OverlayItem>& items, bool isCanvas) {
    if (!object.activeInHierarchy()) return;
    VisitState state = outer;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. An alpha that is not a number counts
        // as invisible.
        state.alpha *= std::isnan(group->alpha) ? 0.0f : std::clamp(group->alpha, 0.0f, 1.0f);
        // A faded-out panel draws nothing, and nothing below it.
        if (state.alpha <= 0.0f) return;
    }
    const ScreenRect rect = OwnRect(object, parent);
    state.placement = outer.placement.Then(OwnPlacement(object, rect, &object == grown_ ? growth_ : 1.0f, isCanvas));
    const ScreenRect onSurface = Scaled(state.placement.Apply(rect), state.scale);
    // Rectangles may stretch differently by axis, but letters and corners take one factor: canvas
    // scale 2 with a placement of (1.5, 1) gives 2.
    const float drawnScale = state.scale * state.placement.uniformScale();
    for (const auto& component : object.components()) {
        // A disabled component hides itself alone; the object's other components and its children
        // are still drawn.
        if (!component->isActiveAndEnabled()) continue;
        // Both classes are final: one look at the dynamic type tells them apart, far cheaper than
        // a cast's walk up the class tree, for every component of every element of every frame.
        const std::type_info& type = typeid(*component);
        if (type == typeid(UiImage)) {
            const auto* image = static_cast<const UiImage*>(component.get());
            glm::vec4 color = image->color;
            if (!tints_.empty())
                if (const auto tint = tints_.find(image); tint != tints_.end()) color *= tint->second;
            color.a *= state.alpha;
            OverlayItem item = MakePanelItem(onSurface, color, image->cornerRadius * drawnScale);
            item.texture = image->texture;
            item.fillMethod = image->fillMethod;
            item.fillOrigin = image->fillOrigin;
            item.fillClockwise = image->fillClockwise;
            item.fillAmount = image->clampedFillAmount();
            // Nothing to draw: an empty fill, a rectangle without area, a texture without pixels.
            const glm::vec2 size = onSurface.size();
            // Skips the focus edge as well, so no gold frame stands around an image that is not
            // there. The negated comparison also catches sizes that are not numbers.
            if (item.fillAmount <= 0.0f || !(size.x > 0.0f && size.y > 0.0f) || (item.texture && item.texture->empty()))
                continue;
            if (image == outlined_) {
                // The focus edge: a gold panel a little larger, under the control's own.
                const float edge = kFocusOutline * state.scale;
                const ScreenRect ring{onSurface.min - glm::vec2(edge), onSurface.max + glm::vec2(edge)};
                glm::vec4 gold = kFocusOutlineColor;
                gold.a *= state.alpha;
                // A rounded corner grows by the edge's width, so the band stays equally wide
                // around it: radius 8 with an edge of 3 gives 11. Sharp corners stay sharp.
                items.push_back(MakePanelItem(ring, gold, item.cornerRadius > 0.0f ? item.cornerRadius + edge : 0.0f));
            }
            items.push_back(std::move(item));
        } else if (type == typeid(UiText)) {
            const auto* text = static_cast<const UiText*>(component.get());
            TextStyle style;
            style.font = text->style();
            style.size = text->fontSize * drawnScale;
            style.color = text->color;
            style.color.a *= state.alpha;
            style.alignment = text->alignment;
            style.outlineWidth = text->outlineWidth * drawnScale;
            style.outlineColor = text->outlineColor;
            style.outlineColor.a *= state.alpha;
            style.wrap = text->wrap;
            if (auto item = MakeTextItem(FontLibrary::Of(Engine::Get()), text->text, style, onSurface,
                                         surface.pixelsPerPoint()))
                items.push_back(std::move(*item));
            // Outside the condition above on purpose: an empty field yields no text item but still
            // needs its caret.
            if (text == caretText_) AppendCaret(*text, onSurface, style.size, state.alpha, surface, items);
        }
    }
    for (const auto& child : object.children()) {
        // A canvas further down is a layer of its own, drawn in its own turn. Hidden children are
        // passed over first: most of a canvas waits switched off for its moment.
        if (!child->activeInHierarchy() || child->GetComponent<UiCanvas>()) continue;
        // Passes on the plain layout rectangle; the placement goes along in the state and would
        // count twice if it were applied here.
        Visit(*child, rect, state, surface, items);
    }
}

// Adds the selection and the caret of the field being edited over its text. Positions are found by
// measuring the text in front of them with the same font and size as the letters.
void OverlaySystem::AppendCaret(const UiText& text, const ScreenRect& box, float size, float alpha,
                                const DrawingSurface& surface, std::vector<OverlayItem>& items) {
    const EventSystem* events = EventSystem::Find();
    const InputField* field = events ? events->editingField() : nullptr;
    if (!field || !(size > 0.0f)) return;
    FontLibrary& fonts = FontLibrary::Of(Engine::Get());
    // Where a code point position of the text lies across the box, as the text is aligned there.
    const std::string& all = text.text;
    const float width = fonts.Measure(all, text.style(), size).x;
    // Relies on TextAnchor listing left, centre and right in turn for each row.
    const auto column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    // In a box from 100 to 300, a text 80 wide starts at 100, 160 or 220.
    const float start = column == 0 ? box.min.x : column == 1 ? box.center().x - width * 0.5f : box.max.x - width;
    const auto xAt = [&](int codePoint) {
        // The field counts code points while the string is cut by bytes; ByteOffset converts, so a
        // character of several bytes is not split.
        return start + fonts.Measure(all.substr(0, InputField::ByteOffset(all, codePoint)), text.style(), size).x;
    };
    // A band 1.2 times the font size about the box's middle: 24 points for size 20.
    const float top = box.center().y - size * 0.6f, bottom = box.center().y + size * 0.6f;
    const float ppp = surface.pixelsPerPoint();
    const int caret = field->caretPosition(), anchor = field->selectionAnchor();
    if (caret != anchor) {
        // The anchor may lie on either side of the caret, depending on which way the selection was
        // made. The panel is added before the blink test, so it stays while the caret blinks.
        const float a = xAt(std::min(caret, anchor)), b = xAt(std::max(caret, anchor));
        items.push_back(MakePanelItem({{a, top}, {b, bottom}}, glm::vec4(0.35f, 0.55f, 1.0f, 0.45f * alpha)));
    }
    // Blinks half a second on, half off, steady right after each edit so typing never hides it.
    if (std::fmod(events->caretTime(), 1.0) >= 0.5) return;
    // Set on a whole pixel so the thin bar stays sharp.
    const float x = std::round(xAt(caret) * ppp) / ppp;
    glm::vec4 color = text.color;
    color.a *= alpha;
    // At least 2 pixels wide, more for large text: at 1 pixel per point, size 20 gives 2 and size
    // 40 gives 2.8.
    items.push_back(MakePanelItem({{x, top}, {x + std::max(2.0f / ppp, size * 0.07f), bottom}}, color));
}

// Where the layout puts the element, without the moves, scales and focus growth that DrawnRect
// adds. Nothing without a canvas above it or on an empty surface.
std::optional<ScreenRect> OverlaySystem::LayoutRect(const GameObject& object, const DrawingSurface& surface) {
    const UiCanvas* canvas = object.GetComponentInParent<UiCanvas>();
    if (!canvas || surface.widthPoints <= 0 || surface.heightPoints <= 0) return std::nullopt;
    std::vector<const GameObject*> chain;
    // Collected from the element upwards, then resolved from the canvas downwards, because a
    // rectangle needs its parent's first.
    for (const GameObject* o = &object; o && o != canvas->gameObject(); o = o->parent()) chain.push_back(o);
    const float scale = canvas->ScaleFor(surface);
    ScreenRect rect = OwnRect(*canvas->gameObject(), CanvasRect(surface, scale));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) rect = OwnRect(**it, rect);
    return Scaled(rect, scale);
}

// Follows the same steps as Visit for one path of the tree, so the result includes each ancestor's
// move, scale and growth.
std::optional<ScreenRect> OverlaySystem::DrawnRect(const GameObject& object, const DrawingSurface& surface) {
    const UiCanvas* canvas = object.GetComponentInParent<UiCanvas>();
    if (!canvas || surface.widthPoints <= 0 || surface.heightPoints <= 0) return std::nullopt;
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o && o != canvas->gameObject(); o = o->parent()) chain.push_back(o);
    const float scale = canvas->ScaleFor(surface);
    ScreenRect rect = OwnRect(*canvas->gameObject(), CanvasRect(surface, scale));
    UiPlacement placement;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        rect = OwnRect(**it, rect);
        // Asks for the focus growth directly and not through the member PrepareLooks fills, so it
        // can be called at any time between frames.
        placement = placement.Then(OwnPlacement(**it, rect, FocusGrowth(**it)));
    }
    return Scaled(placement.Apply(rect), scale);
}

}  // namespace engine
