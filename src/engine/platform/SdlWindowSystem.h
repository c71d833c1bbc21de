#pragma once
// The real window: an SDL window with an OpenGL 3.3 core context, resizable and high-DPI aware (it
// draws at the screen's pixels; see DrawingSurface in ViewMath.h). In the input phase it pumps the
// window's events (closing the window quits; F11 switches fullscreen; a real suspend of the app
// pauses it, see ApplicationPause.h) and hands every other event to the input service, which runs
// after it in the same phase; in the render phase it clears the picture unless a renderer runs (it
// clears itself), in the present phase it swaps, keeps the driver at most one frame behind (see
// RetireFrames) and paces the loop to the display (see WindowPacing.h). Headless runs do without it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/FrameLimiter.h"
#include "engine/render/ViewMath.h"
#include "engine/scene/Engine.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlWindowSystem : public FrameSystem {
public:
    // The clear goes before everything else drawn; the swap after everything else presented.
    static constexpr int kClearOrder = -1000;
    static constexpr int kSwapOrder = 1000;

    ~SdlWindowSystem() override;
    // False (with the reason in the log) when no window can be opened.
    bool Open(const std::string& title, int width, int height);

    std::vector<PhaseSlot> Phases() const override {
        return {{FramePhase::Input}, {FramePhase::Render, kClearOrder}, {FramePhase::Present, kSwapOrder}};
    }
    void RunPhase(FramePhase phase) override;

    // Empties SDL's event queue into the running engine: what the input phase does. Public so
    // that a test can feed SDL's queue and watch the same path the window takes.
    static void PumpEvents();

    // The key that switches between a window and fullscreen: F11 pressed (not held).
    static bool IsFullscreenToggle(const SDL_Event& event);
    // Switches the window to desktop fullscreen or back; whether it is fullscreen afterwards.
    static bool ToggleFullscreen(SDL_Window* window);

    // The window's size in points and its drawable's in pixels; empty before Open.
    DrawingSurface surface() const;
    SDL_Window* window() const { return window_; }

private:
    void Clear();
    void Present();
    // Chooses vertical sync or the limiter from what the display offers and the game asks for.
    void UpdatePacing();
    void MeasureSwaps();
    // Keeps the driver at most kFramesAhead frames behind the game, waiting for the oldest frame
    // when one more would go past that. A swap that shows the picture waits for the frames before
    // it anyway; an unseen window's swap (SDL_VIDEODRIVER=offscreen, an EGL pbuffer) does nothing,
    // and Mesa's software renderer then queues the binned triangles of hundreds of frames,
    // over a gigabyte at 1280 x 720, faster than its threads draw them.
    void RetireFrames();
    void ForgetFrames();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool initialized_ = false;
    // Frames the driver may still be drawing while the game works out the next.
    static constexpr std::size_t kFramesAhead = 4;
    // The fences (GLsync) after the commands of the frames not known finished, oldest first.
    std::deque<void*> frameFences_;
    // The driver accepted a swap interval; the swaps are then expected to wait for the display.
    bool vsyncRequested_ = false;
    // Cleared when the swaps turn out not to wait (see MeasureSwaps).
    bool vsyncEffective_ = false;
    int refreshRate_ = 0;
    // SDL's name of the video driver the window runs on ("x11", "offscreen", ...).
    std::string videoDriver_;
    // Whether the loop is held to a display at all (see PacedToDisplay).
    bool paced_ = true;
    uint64_t displayRevision_ = ~uint64_t{0};
    FrameLimiter limiter_{0.0};
    // The stretch of frames over which the swaps are timed.
    std::chrono::steady_clock::time_point measureStart_{};
    int measuredFrames_ = 0;
};

}  // namespace engine
