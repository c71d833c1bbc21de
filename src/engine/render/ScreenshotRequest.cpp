/*
 * Compares a request with the clock: game time if set, otherwise frame number or quitting.
 */
#include "engine/render/ScreenshotRequest.h"

namespace engine {

bool ScreenshotRequest::Due(const TimeState& time, bool quitting) const {
    if (atTime) return time.time >= *atTime;
    return time.frameCount >= frame || quitting;
}

}  // namespace engine
