/*
 * Pacing rules as pure functions of their arguments, with unknown refresh rates replaced by the
 * fallback.
 */
#include "engine/platform/WindowPacing.h"

namespace engine {

double LimiterRate(bool vsyncEffective, int refreshRate, int targetFrameRate) {
    const int display = refreshRate > 0 ? refreshRate : kFallbackRefreshRate;
    // At 60 Hz a wish of 30 gives 30; a wish of 60 or more falls through to the display's pace.
    if (targetFrameRate > 0 && targetFrameRate < display) return targetFrameRate;
    return vsyncEffective ? 0.0 : display;
}

bool PacedToDisplay(std::string_view videoDriver, bool fixedTimeStep) {
    const bool shown = videoDriver != "offscreen" && videoDriver != "dummy";
    return shown || !fixedTimeStep;
}

bool VsyncLooksEffective(double averageFrameSeconds, int refreshRate) {
    const int display = refreshRate > 0 ? refreshRate : kFallbackRefreshRate;
    // At 60 Hz the limit is 0.5 / 60, about 8.3 ms.
    return averageFrameSeconds >= 0.5 / display;
}

}  // namespace engine
