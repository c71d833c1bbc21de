#pragma once
// When a requested screenshot is taken: at an engine frame number (the picture of the last frame of
// a run of N frames, or of the frame in which the run quits, if it ends sooner) or at a moment of
// game time (the first frame whose time reaches it, so that a run on a fixed time step shows the
// same moment of the race whatever its frame count; a run that ends sooner never reaches it).
#include <optional>
#include <string>

#include "engine/core/Time.h"

namespace engine {

struct ScreenshotRequest {
    std::string path;
    // Engine frame number the picture is of; 0: the next frame drawn.
    long frame = 0;
    // Game seconds (the scaled time components read as Time::time()); when set, it decides alone.
    std::optional<double> atTime;

    // Whether the frame that `time` describes is the one to keep (or a later one, if the request
    // came late); `quitting`: the run ends after this frame.
    bool Due(const TimeState& time, bool quitting) const;
};

}  // namespace engine
