/*
 * Collects the canvases' objects into one JSON document and writes it to disk. DumpUiTree starts a
 * walk at each outermost canvas and Describe makes one entry per object visited. UiPath names both
 * the entries and the focus, so a reader can match the focus to its entry by path.
 */
#include "engine/ui/UiTreeDump.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/render/overlay/OverlaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

// The canvas at the top of the object's chain of canvases: a canvas inside another is a layer
// of its own when drawn, but its objects are listed (and named) under the outer one.
const GameObject* TopCanvasObject(const GameObject& object) {
    const GameObject* top = nullptr;
    // The walk goes on to the root and overwrites the result, so the outermost canvas wins. The
    // object itself counts too, and null means no canvas was found.
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->GetComponent<UiCanvas>()) top = o;
    return top;
}

nlohmann::ordered_json Describe(const GameObject& object, const DrawingSurface& surface) {
    nlohmann::ordered_json entry;
    entry["name"] = object.name();
    entry["path"] = UiPath(object);
    entry["activeInHierarchy"] = object.activeInHierarchy();
    const float pixels = surface.pixelsPerPoint();
    if (const std::optional<ScreenRect> rect = OverlaySystem::LayoutRect(object, surface)) {
        const glm::vec2 size = rect->size();
        // The layout is in points: at 2 pixels per point, a 100 by 40 rectangle at (10, 20)
        // becomes [20, 40, 200, 80].
        entry["rect"] = {rect->min.x * pixels, rect->min.y * pixels, size.x * pixels, size.y * pixels};
    } else {
        entry["rect"] = nullptr;
    }
    if (const auto* text = object.GetComponent<UiText>()) entry["text"] = text->text;
    // The raw field, not the clamped amount that is drawn, so a value outside 0..1 shows up here.
    if (const auto* image = object.GetComponent<UiImage>()) entry["fill"] = image->fillAmount;
    if (const auto* slider = object.GetComponent<Slider>()) entry["value"] = slider->value();
    if (const auto* selectable = object.GetComponent<Selectable>()) entry["interactable"] = selectable->IsInteractable();
    if (const auto* toggle = object.GetComponent<Toggle>()) entry["isOn"] = toggle->isOn();
    return entry;
}

}  // namespace

std::string UiPath(const GameObject& object) {
    const GameObject* top = TopCanvasObject(object);
    if (!top) return {};
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        // Stops at the canvas, which leaves the names of any objects above it out of the path.
        if (o == top) break;
    }
    std::string path;
    // The chain runs from the object upwards, so it is read backwards to put the canvas first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += (path.empty() ? "" : "/") + (*it)->name();
    return path;
}

nlohmann::ordered_json DumpUiTree(const Engine& engine, const DrawingSurface& surface) {
    nlohmann::ordered_json dump;
    const EventSystem* events = engine.FindService<EventSystem>();
    const GameObject* focus = events ? events->currentSelected() : nullptr;
    const std::string focusPath = focus ? UiPath(*focus) : std::string();
    // A focused object under no canvas has an empty path and is written as null, just like no
    // focus.
    dump["focus"] = focusPath.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(focusPath);
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const UiCanvas* canvas : engine.FindObjectsOfType<UiCanvas>(true)) {
        const GameObject* root = canvas->gameObject();
        // The walk from the outer canvas reaches a nested one as well, so starting here too would
        // list its objects twice.
        if (!root || TopCanvasObject(*root) != root) continue;  // listed with the outer canvas
        root->VisitDepthFirst(true, [&](const GameObject& object) {
            objects.push_back(Describe(object, surface));
            return true;
        });
    }
    dump["objects"] = std::move(objects);
    return dump;
}

bool WriteUiTree(const Engine& engine, const DrawingSurface& surface, const std::string& path, std::string* error) {
    // Built before the file is opened: the JSON library throws on text that is not valid UTF-8,
    // and an existing file then keeps its contents.
    const std::string text = DumpUiTree(engine, surface).dump(2) + "\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    // Closing flushes the buffered text, so a write that fails only at that point is still caught
    // by the check below.
    if (file) file.close();
    if (!file) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
