#pragma once
// Seeds for a Random1 where no other party has to agree on them (a single-player track, the
// offline match's track, the key of a broken secret): a uniform draw from the engine's unseeded
// source, in [0, 1], times 2^31 and truncated.
//
// The draw can be 1 itself, and 2^31 does not fit a signed 32-bit integer: that draw gives
// 2^31 - 1, the top of the range, instead of wrapping round to the bottom.
#include <cstdint>

namespace rampion {

// The seed for one draw; a draw outside [0, 1] is held to it.
int32_t SeedFromDraw(float draw);

// A seed from the next draw of the engine's random source.
int32_t RandomSeed();

}  // namespace rampion
