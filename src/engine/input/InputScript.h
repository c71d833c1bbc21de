#pragma once
// Timed input from a text file, for trying the interface and the game from outside without
// touching a device: one event a line, its time in game seconds first.
//
//   # comments and blank lines are skipped
//   1.50 key Return          press and release (released in the following frame)
//   1.6  key Left down       held ...
//   1.9  key Left up         ... until here
//   2.0  text Anna           typed text (the rest of the line)
//   3.2  pad a               a controller button, pressed and released (or: down, up)
//   3.3  pad dpdown          SDL's controller button names; dpad_down and friends also read
//   3.4  pad leftx -1.0      a controller axis, -1 to 1 (triggers 0 to 1)
//   4.0  click 640 360       the left mouse button at a point, down and up (or: down, up)
//   4.1  move 600 300        the pointer moves there
//   5.0  touch down 100 600  a finger (then: touch move X Y, touch up X Y)
//
// Key names are SDL's ("Return", "Space", "A", "Escape", "Backspace", "Left", "Left Shift").
// Points are window pixels from the top-left corner. Times never go back.
//
// The player turns the lines into the SDL events a real device would have sent and hands them to
// the input service in the input phase, before the service reads its source, in the first frame
// whose game time reaches their time; so they reach the interface and the game exactly as a
// keyboard, a controller, a mouse or a finger would.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/render/ViewMath.h"

namespace engine {

// Controller events of a script come from this controller; SDL numbers real ones from 0 up, so
// it is never mistaken for one plugged in.
inline constexpr SDL_JoystickID kScriptedControllerId = 0x5C00;

struct InputScriptEvent {
    enum class Kind : uint8_t { Key, Text, PadButton, PadAxis, Click, Move, Touch };
    // How a key, button, click or finger changes: a press is down now and up in the next frame.
    enum class Hand : uint8_t { Press, Down, Up, Move };

    double time = 0.0;
    Kind kind = Kind::Key;
    Hand hand = Hand::Press;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    SDL_Keycode keycode = SDLK_UNKNOWN;
    std::string text;
    SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
    float value = 0.0f;  // axis, -1 to 1
    float x = 0.0f, y = 0.0f;  // window pixels from the top-left
    int line = 0;
};

struct InputScript {
    std::vector<InputScriptEvent> events;  // by time
};

// What is wrong with a script: the line (from 1) and why.
struct InputScriptError {
    int line = 0;
    std::string message;
};

// The script, or the first line that cannot be read.
std::optional<InputScript> ParseInputScript(std::string_view text, InputScriptError* error = nullptr);
// Reads the file; on failure `error` says "FILE:LINE: what" (or "FILE: what" when it cannot be read).
std::optional<InputScript> LoadInputScript(const std::string& path, std::string* error = nullptr);

// The SDL events of one script event at this moment, on a surface of this size (the window's, or
// 1280 x 720 headless) in the window `windowId` (0: none). Presses give their "down" half; the
// release is ReleaseEvents.
std::vector<SDL_Event> ScriptEventToSdl(const InputScriptEvent& event, const DrawingSurface& surface,
                                        uint32_t windowId);
// The release of a press, sent in the frame after it; empty for other events.
std::vector<SDL_Event> ReleaseEvents(const InputScriptEvent& event, const DrawingSurface& surface,
                                     uint32_t windowId);

}  // namespace engine
