#pragma once
// The length of a match's track and its reference time, as every client of the match will see
// them: the server builds the same track from the same seeds. A runner is finished at the track's
// length, and a match that runs three times its reference time is over.
#include <map>
#include <string>

#include "shared/match/LevelProperties.h"
#include "shared/track/TrackContent.h"

namespace rampion::server {

struct TrackLength {
    int meters = 0;
    // Seconds a runner at the default speed needs, rounded up.
    int seconds = 0;
};

class TrackReference {
public:
    // Loads the five levels' tile sets from the asset folder. A level that cannot be loaded is
    // logged; its tracks are then estimated from the tile count.
    explicit TrackReference(const std::string& assetDir);

    // `level` with the server's level name.
    TrackLength For(const LevelProperties& level) const;

    // Tile count + 1 tiles of the standard length: what a generated track comes to.
    static TrackLength Estimate(int tileCount);

private:
    std::map<std::string, TrackContent> contents_;
};

}  // namespace rampion::server
