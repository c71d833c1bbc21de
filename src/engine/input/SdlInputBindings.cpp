/*
 * Fixed tables tie SDL keys, controller buttons and stick axes to the named buttons and axes, and
 * two converters turn raw SDL numbers into the game's own. The tables are handed out as read-only
 * spans, and SdlInputSource scans them against its record of what is held now. One name may appear
 * in several rows and one key in several tables, so a reader has to go through a whole table and
 * combine the matches.
 */
#include "engine/input/SdlInputBindings.h"

#include <cmath>

#include "engine/input/InputNames.h"

namespace engine::sdl_bindings {
namespace n = input_names;

namespace {
// Rows that share a name work as alternatives: with W and Up both held, letting go of W leaves the
// jump button down.
constexpr KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_UP, n::kJump},        {SDL_SCANCODE_W, n::kJump},         {SDL_SCANCODE_SPACE, n::kJump},
    {SDL_SCANCODE_DOWN, n::kSlide},     {SDL_SCANCODE_S, n::kSlide},        {SDL_SCANCODE_LCTRL, n::kSlide},
    {SDL_SCANCODE_RCTRL, n::kSlide},    {SDL_SCANCODE_E, n::kPunch},        {SDL_SCANCODE_F, n::kPunch},
    {SDL_SCANCODE_LSHIFT, n::kPunch},   {SDL_SCANCODE_RSHIFT, n::kPunch},   {SDL_SCANCODE_ESCAPE, n::kCancel},
    {SDL_SCANCODE_BACKSPACE, n::kCancel}, {SDL_SCANCODE_RETURN, n::kSubmit}, {SDL_SCANCODE_KP_ENTER, n::kSubmit},
    {SDL_SCANCODE_F3, n::kToggleFrameTime},
};

// Up and down steer the vertical axis as well as jumping and sliding: menus navigate on the axes.
constexpr KeyAxis kKeyAxes[] = {
    {SDL_SCANCODE_LEFT, n::kHorizontal, -1.0f}, {SDL_SCANCODE_A, n::kHorizontal, -1.0f},
    {SDL_SCANCODE_RIGHT, n::kHorizontal, 1.0f}, {SDL_SCANCODE_D, n::kHorizontal, 1.0f},
    {SDL_SCANCODE_UP, n::kVertical, 1.0f},      {SDL_SCANCODE_W, n::kVertical, 1.0f},
    {SDL_SCANCODE_DOWN, n::kVertical, -1.0f},   {SDL_SCANCODE_S, n::kVertical, -1.0f},
};

// The A button has two rows, jump and submit, so one press drives both names; a lookup that
// stopped at the first match would lose the second.
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, n::kJump},    {SDL_CONTROLLER_BUTTON_B, n::kSlide},
    {SDL_CONTROLLER_BUTTON_X, n::kPunch},   {SDL_CONTROLLER_BUTTON_BACK, n::kCancel},
    {SDL_CONTROLLER_BUTTON_A, n::kSubmit},
};

constexpr PadButtonAxis kPadButtonAxes[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, n::kHorizontal, -1.0f},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, n::kHorizontal, 1.0f},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, n::kVertical, 1.0f},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, n::kVertical, -1.0f},
};

// Pushing the stick up gives a negative raw value: -32768 becomes -1 in StickValue, and the
// direction -1 here turns it into +1.
constexpr PadStickAxis kPadStickAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, n::kHorizontal, 1.0f},
    {SDL_CONTROLLER_AXIS_LEFTY, n::kVertical, -1.0f},
};
}  // namespace

std::span<const KeyButton> KeyButtons() { return kKeyButtons; }
std::span<const KeyAxis> KeyAxes() { return kKeyAxes; }
std::span<const PadButton> PadButtons() { return kPadButtons; }
std::span<const PadButtonAxis> PadButtonAxes() { return kPadButtonAxes; }
std::span<const PadStickAxis> PadStickAxes() { return kPadStickAxes; }

float StickValue(Sint16 raw) {
    // -32768 would reach a little past -1; both ends are full travel.
    const float value = raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
    const float magnitude = std::fabs(value);
    // Subtracting the dead zone before rescaling avoids a jump at its edge. A raw 16384 is about
    // 0.5, giving (0.5 - 0.2) / 0.8 = 0.375, while 6553 lies just inside the zone and gives 0.
    if (magnitude <= kStickDeadZone) return 0.0f;
    const float scaled = (magnitude - kStickDeadZone) / (1.0f - kStickDeadZone);
    return std::copysign(scaled > 1.0f ? 1.0f : scaled, value);
}

int MouseButtonNumber(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace engine::sdl_bindings
