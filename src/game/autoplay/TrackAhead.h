#pragma once
// What the autoplay bot sees of the track: the placed tiles' obstacles, lane by lane, with the
// way past each (jump, slide, or another lane), and the pickups still on them.
#include "game/autoplay/AutoplayPlanner.h"

namespace rampion {
class TileController;
}

namespace rampion::autoplay {

// The centre of a lane (-1, 0, +1) across the track, and the lane nearest to a position.
float LaneX(int lane);
int NearestLane(float x);

// Fills the track part of `view`: the track's speed, every enabled obstacle piece of the placed
// tiles as hazards lane by lane, and every pickup still on them. Distances are along the track
// from the runner, which stands near z = 0.
void ReadTrackAhead(const TileController& track, View& view);

}  // namespace rampion::autoplay
