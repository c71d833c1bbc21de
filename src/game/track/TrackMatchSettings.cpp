#include "game/track/TrackMatchSettings.h"

namespace rampion {

TrackMatchSettings ReadTrackMatchSettings() {
    // Until the match controller is in place the track runs with its defaults, unassigned.
    return TrackMatchSettings{};
}

}  // namespace rampion
