#pragma once
// Checks of a generated track that hold for every seed pair and every tile count, and seed pairs
// aimed at the generator's rare case, for tools that put the generator through many seeds.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"

namespace rampion {

// The second seed that makes draw `draw` (the draw-th advance, from 1) of Random1(seed1, seed2)
// combine to -2^31, the one value whose absolute value stays negative. The congruential part of
// Random1 can be run backwards, so for any first seed and any draw there is exactly one such
// second seed.
int32_t SeedMeetingLowestDraw(int32_t seed1, uint64_t draw);

// What is wrong with a track: one line per broken rule, none when it is sound. A sound track
// was built, has tileCount + 1 positions from the start tile to the finish tile, carries nothing
// on those two, stays between the ground and the highest level, refers only to templates and
// obstacle numbers that exist, names no tile "", and announces the length it has.
std::vector<std::string> CheckTrackPlan(const TrackContent& content, const TrackPlan& plan);

}  // namespace rampion
