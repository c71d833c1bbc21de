#include "engine/platform/ApplicationPause.h"

#include <SDL.h>

namespace engine {

PauseSignal PauseSignalOf(const SDL_Event& event) {
    switch (event.type) {
        // Both the "will" and the "did" of a change arrive; the engine ignores a repeated state.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: return PauseSignal::Pause;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: return PauseSignal::Resume;
        default: return PauseSignal::None;
    }
}

}  // namespace engine
