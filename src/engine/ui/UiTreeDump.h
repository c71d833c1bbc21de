#pragma once
// The interface as it stands, written out as JSON so that a run can be checked from outside
// (what a screen shows, where its controls are, which one has the focus):
//
//   {"focus": "Canvas/Panel/Button Start" or null,
//    "objects": [{"name", "path", "activeInHierarchy", "rect": [x, y, width, height],
//                 and where they apply "text", "fill", "value", "interactable", "isOn"}, ...]}
//
// Every object below a canvas is listed, active or not, parents before children. A path joins
// the names from the canvas's object down with "/". Rects are window pixels from the top-left
// corner, the pixels an input script's points are given in.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/ViewMath.h"

namespace engine {

class Engine;
class GameObject;

// The objects of every canvas of the engine's scenes, as laid out on this surface.
nlohmann::ordered_json DumpUiTree(const Engine& engine, const DrawingSurface& surface);
// The path of an object below a canvas ("Canvas/Screen/Text"); empty when it is under none.
std::string UiPath(const GameObject& object);
// Writes the dump to `path`; false (and why in `error`) when the file could not be written.
bool WriteUiTree(const Engine& engine, const DrawingSurface& surface, const std::string& path,
                 std::string* error = nullptr);

}  // namespace engine
