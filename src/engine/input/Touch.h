#pragma once
// One finger on the screen, as game code reads it for the current frame.
#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase {
    Began,       // the finger came down in this frame
    Moved,       // it moved during this frame
    Stationary,  // it stayed where it was
    Ended,       // it lifted; the touch is gone next frame
};

struct Touch {
    // Small and stable while the finger stays down: the lowest number no other live touch uses.
    int fingerId = -1;
    // Window pixels, origin at the bottom-left corner, y up.
    glm::vec2 position{0.0f};
    // How far it moved during this frame.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Ended;
};

const char* TouchPhaseName(TouchPhase phase);

}  // namespace engine
