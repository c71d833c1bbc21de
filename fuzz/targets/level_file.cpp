// A level file as the game and `rampion-tool track --assets` load it, and the tracks the generator
// builds from it: a short and a standard track, each from two seed pairs.
#include <string>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "TrackRun.h"
#include "shared/track/TrackContent.h"

RR_FUZZ_TARGET(level_file) {
    rampion::TrackContent content;
    try {
        content = rampion::ParseTrackContentText(rr_fuzz::AsText({data, size}), "level.json");
    } catch (const rampion::TrackContentError&) {
        return 0;
    }
    for (const int tiles : {12, 80}) {
        rampion::TrackSettings settings;
        settings.tileCount = tiles;
        rr_fuzz::CheckTrack(content, settings, 12, 34);
        rr_fuzz::CheckTrack(content, settings, -2147483647 - 1, 2147483647);
    }
    return 0;
}
