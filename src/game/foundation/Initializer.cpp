#include "game/foundation/Initializer.h"

#include "engine/platform/Display.h"

namespace rampion {

void Initializer::Start() {
    engine::Display::SetTargetFrameRate(targetFrameRate);
    // Auto: the platform picks a hardware cursor where it can.
    engine::Display::SetCursor(defaultMouseCursor, cursorHotSpot, engine::CursorMode::Auto);
}

}  // namespace rampion
