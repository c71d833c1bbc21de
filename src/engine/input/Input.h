#pragma once
// What component code reads, by name, for the current frame:
//
//   if (engine::Input::GetButtonDown("Jump")) ...      // went down in this frame
//   float steer = engine::Input::GetAxis("Horizontal");  // -1..1
//   if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) ...
//
// The answers come from the running engine's input service (InputService.h) and stay the same
// for the whole frame. Names are those of InputNames.h; an unknown name answers "nothing" and is
// warned about once. Without a running engine everything is at rest.
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/Touch.h"

namespace engine {

class Input {
public:
    static bool GetButtonDown(std::string_view button);
    // Held now, or pressed at some moment of this frame.
    static bool GetButton(std::string_view button);
    static bool GetButtonUp(std::string_view button);
    static float GetAxis(std::string_view axis);
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Window pixels from the bottom-left corner.
    static glm::vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
};

}  // namespace engine
