#pragma once
// The named inputs the game asks for. Game code names actions, never keys: every source (devices,
// the null source, a script) writes these names, so nothing above the input service knows which
// device moved.
#include <array>
#include <string_view>

namespace engine::input_names {

// Axes run from -1 to 1: "Horizontal" right is positive, "Vertical" up is positive.
inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kVertical = "Vertical";

inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kSlide = "Slide";
inline constexpr std::string_view kPunch = "Punch";
// Back out of a screen (keyboard Escape, the controller's Back button).
inline constexpr std::string_view kCancel = "Cancel";
// Activate the focused interface control during keyboard or controller navigation.
inline constexpr std::string_view kSubmit = "Submit";
// Shows or hides the frame-time display (F3), in any screen.
inline constexpr std::string_view kToggleFrameTime = "ToggleFrameTime";

inline constexpr std::array<std::string_view, 2> kAxes = {kHorizontal, kVertical};
inline constexpr std::array<std::string_view, 6> kButtons = {kJump,   kSlide,  kPunch,
                                                            kCancel, kSubmit, kToggleFrameTime};

// Mouse buttons by number, as game code asks for them: 0 left, 1 right, 2 middle.
inline constexpr int kMouseButtonCount = 3;

// The index of a name in kAxes or kButtons; -1 when the name is not one of them.
constexpr int AxisIndex(std::string_view name) {
    for (size_t i = 0; i < kAxes.size(); ++i)
        if (kAxes[i] == name) return static_cast<int>(i);
    return -1;
}
constexpr int ButtonIndex(std::string_view name) {
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::input_names
