#pragma once
// A failure the player must hear about because the window would otherwise stay empty without a
// word (no OpenGL 3.3, shaders that do not build, graphics memory gone): an error in the log and,
// in a windowed run on a real display, an SDL message box over the window.
//
// No box under SDL's offscreen or dummy video drivers (tests, CI, screenshots without a display),
// where nobody could close it; nor when RAMPION_NO_MESSAGE_BOX is set. The same text is shown
// once per run.
#include <string>

struct SDL_Window;

namespace engine {

// Logs the error; true when a message box was shown as well (it waits for the player's OK).
bool ShowErrorMessage(const std::string& text, SDL_Window* parent = nullptr);

// Whether a message box could be shown now: a windowed run on a video driver that reaches a screen.
bool ErrorMessageBoxesAllowed();

}  // namespace engine
