/*
 * Collects SDL events as they arrive and turns them into levels once per frame, in Update. Keys,
 * controller buttons and sticks are remembered in tables here, because several of them can drive
 * the same named input; named buttons are recomputed from the tables after every key or controller
 * button event, axes once after the whole queue. Mouse and finger events go straight to the state,
 * with positions converted to pixels from the bottom-left corner.
 */
#include "engine/input/SdlInputSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputState.h"
#include "engine/input/SdlInputBindings.h"

namespace engine {
namespace b = sdl_bindings;

SdlInputSource::SdlInputSource() : SdlInputSource(true) {}

// Without startControllers the subsystem is neither started nor shut down here, but controller
// events handed over are still applied. A failed start is logged and leaves the keyboard, mouse
// and touch working.
SdlInputSource::SdlInputSource(bool startControllers) {
    if (!startControllers) return;
    // Controllers already plugged in at this moment announce themselves with a device-added event.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        controllersStarted_ = true;
    else
        log::Error(std::string("Could not start the game controller system: ") + SDL_GetError());
}

// Handles are closed while the subsystem is still running. Entries made by ControllerOf have no
// handle, and the quit only balances an init that succeeded, as SDL counts them.
SdlInputSource::~SdlInputSource() {
    for (Controller& c : controllers_)
        if (c.handle) SDL_GameControllerClose(c.handle);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputSource::OnSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        // Copied and kept in arrival order until Update, since the state may not be written
        // outside the input phase.
        case SDL_CONTROLLERAXISMOTION: pending_.push_back(event); break;
        default: break;
    }
}

// Buttons are written during the loop, so a press and release in one queue both leave an edge.
// Axes see only the final levels: a key pushed and let go within the frame does not move its axis.
void SdlInputSource::Update(InputState& state) {
    for (const SDL_Event& event : pending_) Apply(event, state);
    pending_.clear();
    WriteAxes(state);
}

void SdlInputSource::Apply(const SDL_Event& event, InputState& state) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat changes nothing: the key is held either way.
            const int key = event.key.keysym.scancode;
            // The scancode indexes keys_, so it is checked first.
            if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES) return;
            keys_[static_cast<size_t>(key)] = event.type == SDL_KEYDOWN;
            WriteButtons(state);
            return;
        }
        case SDL_MOUSEMOTION:
            state.SetMousePosition(ToScreen(event.motion.windowID, static_cast<float>(event.motion.x),
                                            static_cast<float>(event.motion.y), false));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The position is set before the button, so a click with no motion ahead of it still
            // lands at its own point.
            state.SetMousePosition(ToScreen(event.button.windowID, static_cast<float>(event.button.x),
                                            static_cast<float>(event.button.y), false));
            state.SetMouseButton(b::MouseButtonNumber(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: WriteTouch(event.tfinger, state); return;
        // For an added device SDL puts a device index in "which"; in the other controller events
        // it is the instance id.
        case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            // Buttons held only by the removed controller go up now; its share of the axes
            // disappears when Update writes them.
            WriteButtons(state);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int button = event.cbutton.button;
            if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
            ControllerOf(event.cbutton.which).buttons[static_cast<size_t>(button)] =
                event.type == SDL_CONTROLLERBUTTONDOWN;
            WriteButtons(state);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int axis = event.caxis.axis;
            if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
            // The dead zone is already cut out of what is stored, so WriteAxes can compare it
            // directly with keys.
            ControllerOf(event.caxis.which).sticks[static_cast<size_t>(axis)] = b::StickValue(event.caxis.value);
            return;
        }
        default: return;
    }
}

void SdlInputSource::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        log::Warning("Device " + std::to_string(deviceIndex) + " is not a known game controller");
        return;
    }
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        log::Warning(std::string("Could not open a game controller: ") + SDL_GetError());
        return;
    }
    // The instance id, not the device index, identifies this controller in later events.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    const auto known = std::find_if(controllers_.begin(), controllers_.end(),
                                    [id](const Controller& c) { return c.id == id; });
    // An entry without a handle was made by ControllerOf for an earlier event; it adopts the
    // handle and keeps its levels. Otherwise the close gives back only the extra reference, as SDL
    // counts repeated opens of one device.
    if (known != controllers_.end()) {
        // Announced twice (at start-up SDL may report a device both ways); one handle is enough.
        if (known->handle)
            SDL_GameControllerClose(handle);
        else
            known->handle = handle;
        return;
    }
    Controller controller;
    controller.id = id;
    controller.handle = handle;
    controllers_.push_back(controller);
    const char* name = SDL_GameControllerName(handle);
    log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void SdlInputSource::CloseController(SDL_JoystickID id) {
    const auto found =
        std::find_if(controllers_.begin(), controllers_.end(), [id](const Controller& c) { return c.id == id; });
    if (found == controllers_.end()) return;
    if (found->handle) SDL_GameControllerClose(found->handle);
    controllers_.erase(found);
    log::Info("Game controller disconnected");
}

// Makes an entry for an id not seen before, so events from a controller that was never opened,
// such as a script's, also count. The reference is good only until controllers_ next changes.
SdlInputSource::Controller& SdlInputSource::ControllerOf(SDL_JoystickID id) {
    for (Controller& c : controllers_)
        if (c.id == id) return c;
    Controller controller;
    controller.id = id;
    controllers_.push_back(controller);
    return controllers_.back();
}

// Works out every named button from all devices at once, so letting go of one of two keys bound to
// the same button leaves it held. Names in the bindings must be known to ButtonIndex, because its
// result is used as an index unchecked.
void SdlInputSource::WriteButtons(InputState& state) const {
    std::array<bool, input_names::kButtons.size()> held{};
    for (const b::KeyButton& binding : b::KeyButtons())
        if (keys_[static_cast<size_t>(binding.key)]) held[static_cast<size_t>(input_names::ButtonIndex(binding.button))] = true;
    for (const Controller& c : controllers_)
        for (const b::PadButton& binding : b::PadButtons())
            if (c.buttons[static_cast<size_t>(binding.pad)])
                held[static_cast<size_t>(input_names::ButtonIndex(binding.button))] = true;
    // Unchanged levels make no edge, so writing all of them each time is harmless.
    for (size_t i = 0; i < held.size(); ++i) state.SetButton(static_cast<int>(i), held[i]);
}

void SdlInputSource::WriteAxes(InputState& state) const {
    for (size_t axis = 0; axis < input_names::kAxes.size(); ++axis) {
        const std::string_view name = input_names::kAxes[axis];
        // Every device offers a value; the one pushed furthest wins (the first on a tie), so that
        // a resting stick does not cancel a held key.
        float best = 0.0f;
        const auto offer = [&best](float value) {
            // Clamped before comparing, so two keys pushing the same way count as 1, not 2.
            value = std::clamp(value, -1.0f, 1.0f);
            if (std::fabs(value) > std::fabs(best)) best = value;
        };
        // Opposite keys held together add up to 0, which leaves the axis to the controllers. With
        // one key at 1 and a stick at -0.4, the key wins.
        float keys = 0.0f;
        for (const b::KeyAxis& binding : b::KeyAxes())
            if (binding.axis == name && keys_[static_cast<size_t>(binding.key)]) keys += binding.direction;
        offer(keys);
        for (const Controller& c : controllers_) {
            float pad = 0.0f;
            for (const b::PadButtonAxis& binding : b::PadButtonAxes())
                if (binding.axis == name && c.buttons[static_cast<size_t>(binding.pad)]) pad += binding.direction;
            offer(pad);
            for (const b::PadStickAxis& binding : b::PadStickAxes())
                if (binding.axis == name) offer(c.sticks[static_cast<size_t>(binding.stick)] * binding.direction);
        }
        state.SetAxis(static_cast<int>(axis), best);
    }
}

// SDL's touch device and finger ids together name a finger; each new contact gets a fresh key of
// our own, so a reused id does not continue an earlier touch.
void SdlInputSource::WriteTouch(const SDL_TouchFingerEvent& finger, InputState& state) {
    const glm::vec2 position = ToScreen(finger.windowID, finger.x, finger.y, true);
    const auto name = std::make_pair(finger.touchId, finger.fingerId);
    auto known = fingers_.find(name);
    if (finger.type == SDL_FINGERDOWN) {
        // A finger SDL reports down again without an up in between is the same touch.
        if (known == fingers_.end()) known = fingers_.emplace(name, nextFingerKey_++).first;
        state.BeginTouch(known->second, position);
        return;
    }
    if (known == fingers_.end()) return;  // moves and lifts of a finger that never came down
    if (finger.type == SDL_FINGERMOTION) {
        state.MoveTouch(known->second, position);
    } else {
        // The key is read before the erase, which invalidates the iterator.
        state.EndTouch(known->second, position);
        fingers_.erase(known);
    }
}

// Fingers arrive as fractions of the window, mouse positions in window units, both with y growing
// downwards. If the event names no window that can be found, the one with mouse focus is measured,
// then the one with keyboard focus.
glm::vec2 SdlInputSource::ToScreen(Uint32 windowId, float x, float y, bool normalised) const {
    SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) window = SDL_GetMouseFocus();
    if (!window) window = SDL_GetKeyboardFocus();
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    if (window) {
        SDL_GetWindowSize(window, &width, &height);
        SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    }
    if (width <= 0 || height <= 0 || pixelWidth <= 0 || pixelHeight <= 0) {
        const auto [surfaceWidth, surfaceHeight] = surfaceWithoutWindow_;
        if (surfaceWidth > 0 && surfaceHeight > 0) {
            // Window units and pixels are taken as equal here, so mouse positions are only
            // flipped, not scaled.
            width = pixelWidth = surfaceWidth;
            height = pixelHeight = surfaceHeight;
        } else {
            // No window to measure (none is open): SDL's own numbers, as they came.
            return {x, y};
        }
    }
    const float w = static_cast<float>(pixelWidth), h = static_cast<float>(pixelHeight);
    // On 1280 x 720 pixels, a finger at (0.25, 0.25) becomes (320, 540).
    if (normalised) return {x * w, (1.0f - y) * h};
    // A 1280 x 720 window with 2560 x 1440 pixels has a scale of 2, so the mouse at (640, 180)
    // becomes (1280, 1080).
    const float scaleX = w / static_cast<float>(width), scaleY = h / static_cast<float>(height);
    return {x * scaleX, h - y * scaleY};
}

}  // namespace engine
