#pragma once
// Which window-system events pause the application.
//
// Only a real suspend pauses: the system is about to stop running the app (a phone sending it to
// the background) and resumes it later. Losing the keyboard focus (alt-tab, a click on another
// window) and minimising the window do not: the process keeps running, and an online race must go
// on with the network, so nothing is paused and the frame loop carries on (paced, see
// WindowPacing.h).
union SDL_Event;

namespace engine {

enum class PauseSignal { None, Pause, Resume };

PauseSignal PauseSignalOf(const SDL_Event& event);

}  // namespace engine
