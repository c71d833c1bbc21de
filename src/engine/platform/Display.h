#pragma once
// Display settings that the game chooses and a window backend applies: the frame rate to aim for
// and the mouse cursor. Headless runs only keep them. A backend polls revision() once per frame
// and re-applies the settings when it has changed.
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

enum class CursorMode {
    Auto,           // hardware cursor where the platform offers one, drawn by the game otherwise
    ForceSoftware,  // always drawn by the game
};

struct CursorSettings {
    // Resource path of the cursor image; empty for the system cursor.
    std::string image;
    // The pixel of the image that points, from its top-left corner.
    glm::vec2 hotSpot{0.0f, 0.0f};
    CursorMode mode = CursorMode::Auto;
};

class Display {
public:
    // Frames per second to aim for; -1 (the default) leaves the rate to the platform.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static const CursorSettings& cursor();
    static void SetCursor(const std::string& image, const glm::vec2& hotSpot, CursorMode mode = CursorMode::Auto);

    // Counts every change of the settings above.
    static uint64_t revision();

    // Back to the defaults (for tests).
    static void Reset();
};

}  // namespace engine
