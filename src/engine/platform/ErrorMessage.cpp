/*
 * Writes a failure to the log and, when the run has a screen, repeats it in an SDL message box.
 * Logging comes first and is unconditional; the box then depends on a set of texts kept for the
 * whole run and on the environment, the engine's configuration and the video driver.
 */
#include "engine/platform/ErrorMessage.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/DriverAllocations.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

bool HeadlessDriver(const char* driver) {
    if (!driver) return false;
    const std::string_view name(driver);
    return name == "offscreen" || name == "dummy";
}

}  // namespace

bool ErrorMessageBoxesAllowed() {
    if (const char* off = std::getenv("RAMPION_NO_MESSAGE_BOX"); off && *off) return false;
    if (const Engine* engine = Engine::Current(); engine && engine->config().headless) return false;
    // The driver running, or the one asked for (the hint follows SDL_VIDEODRIVER too).
    if (HeadlessDriver(SDL_GetCurrentVideoDriver()) || HeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) return false;
    return true;
}

bool ShowErrorMessage(const std::string& text, SDL_Window* parent) {
    log::Error(text);
    static std::mutex mutex;
    static std::set<std::string> shown;
    {
        // The lock covers only the set, so a box waiting for its OK does not block another
        // thread's report.
        const std::lock_guard<std::mutex> lock(mutex);
        // The text is remembered before boxes are known to be allowed, so a text first reported
        // while they are not gets no box later.
        if (!shown.insert(text).second) return false;
    }
    if (!ErrorMessageBoxesAllowed()) return false;
    const DriverAllocations messageBox;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Rampion Run", text.c_str(), parent) != 0) {
        log::Warning(std::string("The message could not be shown in a window: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
