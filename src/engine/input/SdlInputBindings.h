#pragma once
// Which key and which controller input drives which named input. Keys are physical positions
// (scancodes), so that W-A-S-D sits under the same fingers on every keyboard layout. Controllers
// are read through SDL's controller database by the part's meaning (south face button "A", "Back",
// left stick), whatever the make.
#include <span>
#include <string_view>

#include <SDL.h>

namespace engine::sdl_bindings {

struct KeyButton {
    SDL_Scancode key;
    std::string_view button;
};
// A key that pushes an axis to one end while it is held.
struct KeyAxis {
    SDL_Scancode key;
    std::string_view axis;
    float direction;
};
struct PadButton {
    SDL_GameControllerButton pad;
    std::string_view button;
};
struct PadButtonAxis {
    SDL_GameControllerButton pad;
    std::string_view axis;
    float direction;
};
// A stick axis; `direction` -1 turns SDL's "down is positive" into the game's "up is positive".
struct PadStickAxis {
    SDL_GameControllerAxis stick;
    std::string_view axis;
    float direction;
};

std::span<const KeyButton> KeyButtons();
std::span<const KeyAxis> KeyAxes();
std::span<const PadButton> PadButtons();
std::span<const PadButtonAxis> PadButtonAxes();
std::span<const PadStickAxis> PadStickAxes();

// The part of a stick's travel around its centre that counts as rest: worn sticks do not return
// exactly to the middle, and a lane change must not come from a thumb merely resting on it.
inline constexpr float kStickDeadZone = 0.2f;

// A raw stick value (-32768..32767) as -1..1 with the dead zone cut out and the rest rescaled, so
// that the value rises from 0 at the dead zone's edge to 1 at full travel.
float StickValue(Sint16 raw);

// Mouse buttons as game code numbers them (0 left, 1 right, 2 middle); -1 for the others.
int MouseButtonNumber(Uint8 sdlButton);

}  // namespace engine::sdl_bindings
