/*
 * Supports testing the track generator from two sides: one function computes a seed pair that hits
 * a rare draw, the other inspects a finished plan. The inspection collects a text for each broken
 * rule instead of stopping at the first, except where a further look would need data that is not
 * there.
 */
#include "shared/track/TrackCheck.h"

#include <fmt/format.h>

#include "shared/foundation/WrapArithmetic.h"
#include "shared/persistence/SeededRandom.h"

namespace rampion {

int32_t SeedMeetingLowestDraw(int32_t seed1, uint64_t draw) {
    using namespace seeded_random_constants;
    // The minimal-standard part after `draw` advances depends on seed1 alone.
    Random1 ahead(seed1, 0);
    // The second seed is irrelevant here: Next() updates seed1 without reading seed2, so 0 serves
    // as a placeholder.
    for (uint64_t i = 0; i < draw; ++i) ahead.Next();
    // The congruential part has to be its complement in the sign bit there; walk it back.
    uint32_t seed2 = static_cast<uint32_t>(ahead.seed1) ^ 0x80000000u;
    // A forward step is seed2 * multiplier + addend modulo 2^32, so a backward step subtracts
    // first and then multiplies by the inverse. The inverse exists because the multiplier is odd,
    // and unsigned arithmetic supplies the wrap-around.
    const uint32_t inverse = wrap::InverseOfOdd(kMixingMultiplier);
    for (uint64_t i = 0; i < draw; ++i) seed2 = (seed2 - kRandom1Addend) * inverse;
    return static_cast<int32_t>(seed2);
}

std::vector<std::string> CheckTrackPlan(const TrackContent& content, const TrackPlan& plan) {
    std::vector<std::string> broken;
    const auto fail = [&broken](std::string text) { broken.push_back(std::move(text)); };
    if (!plan.built) {
        fail("no track was built");
        return broken;
    }
    const int tileCount = plan.settings.tileCount;
    const size_t positions = plan.positions.size();
    if (positions != static_cast<size_t>(tileCount) + 1)
        fail(fmt::format("{} positions for {} tiles", positions, tileCount));
    // The last position adds no length: 11 positions count as 10 tiles. The test for zero keeps
    // the unsigned subtraction from wrapping on an empty plan.
    const int builtMeters = static_cast<int>(positions > 0 ? positions - 1 : 0) * static_cast<int>(kTileSize);
    if (plan.totalMeters != builtMeters)
        fail(fmt::format("{} meters announced for {} meters built", plan.totalMeters, builtMeters));

    for (size_t i = 0; i < positions; ++i) {
        const TrackPosition& position = plan.positions[i];
        // Everything below needs the tile's template, so a bad index ends the checks of this
        // position only.
        if (position.tile >= content.tiles.size()) {
            fail(fmt::format("position {}: tile {} of {}", i, position.tile, content.tiles.size()));
            continue;
        }
        const TileTemplate& tile = content.tiles[position.tile];
        if (tile.name.empty()) fail(fmt::format("position {}: a tile named \"\"", i));
        // A single position is both ends at once and fails at least one of the two type checks
        // below.
        const bool end = i == 0 || i + 1 == positions;
        if (i == 0 && tile.tileType != TileType::start) fail(fmt::format("position 0 is {}, not the start tile", tile.name));
        if (i + 1 == positions && tile.tileType != TileType::finish)
            fail(fmt::format("position {} is {}, not the finish tile", i, tile.name));
        if (!end && (tile.tileType == TileType::start || tile.tileType == TileType::finish))
            fail(fmt::format("position {}: {} inside the track", i, tile.name));
        if (end && position.obstacle) fail(fmt::format("position {}: an obstacle on the {}", i, i == 0 ? "start" : "finish"));
        if (end && position.collectible)
            fail(fmt::format("position {}: a collectible on the {}", i, i == 0 ? "start" : "finish"));
        const float top = plan.settings.maxHeightLevel;
        // Height at the far end of the tile; both ends have to lie within the limits.
        const float ends = position.height + position.heightLevel;
        if (position.height < 0.0f || position.height > top || ends < 0.0f || ends > top)
            fail(fmt::format("position {}: height {} to {} outside 0 to {}", i, position.height, ends, top));
        // The value -1 passes as "no copy". The size is cast to int because comparing -1 with an
        // unsigned size would turn it into a huge number.
        if (position.groupCopy < -1 || position.groupCopy >= static_cast<int>(plan.groupCopies.size()))
            fail(fmt::format("position {}: group copy {} of {}", i, position.groupCopy, plan.groupCopies.size()));
        if (position.obstacle) {
            if (position.obstacle->obstacle >= content.obstacles.size())
                fail(fmt::format("position {}: obstacle {} of {}", i, position.obstacle->obstacle, content.obstacles.size()));
            for (int id : position.obstacle->ids) {
                // The range tests come first, as they guard the lookup; the entry found must point
                // back to this position.
                if (id < 0 || static_cast<size_t>(id) >= plan.obstacleNumbers.size() ||
                    plan.obstacleNumbers[static_cast<size_t>(id)].position != i) {
                    fail(fmt::format("position {}: obstacle number {} is not numbered there", i, id));
                }
            }
        }
        if (position.collectible && *position.collectible >= content.collectibles.size())
            fail(fmt::format("position {}: collectible {} of {}", i, *position.collectible, content.collectibles.size()));
    }
    for (const TrackGroupCopy& copy : plan.groupCopies) {
        if (copy.group >= content.groups.size()) fail(fmt::format("group copy of group {} of {}", copy.group, content.groups.size()));
        if (copy.tileCount < 0) fail(fmt::format("group copy with {} tiles", copy.tileCount));
    }
    return broken;
}

}  // namespace rampion
