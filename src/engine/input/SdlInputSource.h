#pragma once
// The real devices through SDL: keyboard, mouse, touch screen and game controllers (read through
// SDL's controller database, plugged in and out while the game runs). The window pumps SDL's
// event queue and hands every event here (OnSdlEvent); they are kept in arrival order and applied
// at the next Update, so that a press and a release that arrive together still count as a press.
// The bindings are in SdlInputBindings.h.
//
// Positions (mouse and touch) are window pixels with the origin at the bottom-left corner, y up.
// SDL makes mouse events from touches as well; they are kept, so a tap also clicks mouse button 0
// (the touch and the mouse button go down in the same frame).
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "engine/input/InputSource.h"

namespace engine {

class SdlInputSource final : public InputSource {
public:
    // Starts SDL's controller subsystem; without it (an error in the log) keyboard, mouse and
    // touch still work.
    SdlInputSource();
    // Without `startControllers` no controller subsystem is started: for a run without a window
    // that gets its events made up (an input script), where no real device may join in. Events of
    // controllers nobody opened still count, each by its id.
    explicit SdlInputSource(bool startControllers);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    const char* Name() const override { return "SDL devices"; }
    void OnSdlEvent(const SDL_Event& event) override;
    bool ReadsDevices() const override { return true; }
    void Update(InputState& state) override;

    // Controllers that are connected (or have sent events) now.
    int controllerCount() const { return static_cast<int>(controllers_.size()); }

    // The surface positions are measured on while no window is open (headless, made-up events):
    // SDL's points are then taken as pixels of a surface this size, y turned up as a window's.
    void SetSurfaceWithoutWindow(int widthPixels, int heightPixels) {
        surfaceWithoutWindow_ = {widthPixels, heightPixels};
    }

private:
    struct Controller {
        SDL_JoystickID id = -1;
        SDL_GameController* handle = nullptr;  // null for one we did not open ourselves
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        std::array<float, SDL_CONTROLLER_AXIS_MAX> sticks{};  // after the dead zone
    };

    void Apply(const SDL_Event& event, InputState& state);
    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id);
    Controller& ControllerOf(SDL_JoystickID id);
    // The named buttons from the keys and controller buttons held now; called after every event,
    // so that each change is an edge of its own.
    void WriteButtons(InputState& state) const;
    void WriteAxes(InputState& state) const;
    void WriteTouch(const SDL_TouchFingerEvent& finger, InputState& state);
    // SDL's coordinates (window points, or 0..1 for a finger) as window pixels from the bottom-left;
    // unchanged when there is no window to measure.
    glm::vec2 ToScreen(Uint32 windowId, float x, float y, bool normalised) const;

    bool controllersStarted_ = false;
    std::pair<int, int> surfaceWithoutWindow_{0, 0};
    std::vector<SDL_Event> pending_;
    std::array<bool, SDL_NUM_SCANCODES> keys_{};
    std::vector<Controller> controllers_;  // in the order they arrived
    // SDL names a finger by touch device and finger; the state gets one number per live finger.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int64_t> fingers_;
    int64_t nextFingerKey_ = 0;
};

}  // namespace engine
