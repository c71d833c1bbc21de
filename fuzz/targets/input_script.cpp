// An input script as `rampion-run --input-script` reads it, and the SDL events its lines become.
// A script that reads must keep its promises: times finite, 0 or more and never going back, lines
// counted upwards, every event turned into events SDL knows, typed text handed over whole.
#include <cmath>
#include <string>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "engine/input/InputScript.h"

RR_FUZZ_TARGET(input_script) {
    const std::string text = rr_fuzz::AsText({data, size});
    engine::InputScriptError error;
    const auto script = engine::ParseInputScript(text, &error);
    if (!script) {
        FUZZ_CHECK(error.line >= 1, "a bad script names a line");
        FUZZ_CHECK(!error.message.empty(), "a bad script says why");
        return 0;
    }
    const engine::DrawingSurface surface{1280, 720, 1280, 720};
    double time = 0.0;
    int line = 0;
    for (const engine::InputScriptEvent& e : script->events) {
        FUZZ_CHECK(std::isfinite(e.time) && e.time >= time, "times never go back");
        FUZZ_CHECK(e.line > line, "lines count upwards");
        FUZZ_CHECK(std::isfinite(e.x) && std::isfinite(e.y), "points are numbers");
        FUZZ_CHECK(e.value >= -1.0f && e.value <= 1.0f, "axis values stay in range");
        time = e.time;
        line = e.line;
        std::string typed;
        for (const SDL_Event& event : engine::ScriptEventToSdl(e, surface, 0)) {
            FUZZ_CHECK(event.type >= SDL_KEYDOWN && event.type < SDL_USEREVENT, "an input event");
            if (event.type == SDL_TEXTINPUT) typed += event.text.text;
        }
        for (const SDL_Event& event : engine::ReleaseEvents(e, surface, 0))
            FUZZ_CHECK(event.type == SDL_KEYUP || event.type == SDL_CONTROLLERBUTTONUP || event.type == SDL_MOUSEBUTTONUP,
                       "a release lets go");
        if (e.kind == engine::InputScriptEvent::Kind::Text) {
            FUZZ_CHECK(!e.text.empty(), "text is never empty");
            FUZZ_CHECK(typed == e.text, "the typed text arrives whole");
        }
    }
    return 0;
}
