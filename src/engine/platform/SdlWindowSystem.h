#pragma once
// The real window: an SDL window with an OpenGL 3.3 core context. It pumps the window's events
// (closing the window quits, losing focus pauses) and presents each frame. Headless runs do
// without it.
#include <string>

#include "engine/scene/Engine.h"

struct SDL_Window;

namespace engine {

class SdlWindowSystem : public FrameSystem {
public:
    ~SdlWindowSystem() override;
    // False (with the reason in the log) when no window can be opened.
    bool Open(const std::string& title, int width, int height);
    void Input() override;
    void Draw() override;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool initialized_ = false;
};

}  // namespace engine
