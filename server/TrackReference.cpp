/*
 * Works out a match's length and reference time by running the track generator on the level's tile
 * set, settings and seeds, and falls back to plain arithmetic when the tile set is missing or no
 * track gets built.
 */
#include "TrackReference.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "ServerLog.h"
#include "shared/match/LevelType.h"
#include "shared/track/TrackGenerator.h"

namespace rampion::server {

TrackReference::TrackReference(const std::string& assetDir) {
    for (int i = 0; i < 5; ++i) {
        const std::string& level = LevelType::GetClientTypeByIndex(i);
        // The try sits inside the loop, so a level that fails to load just has no entry and the
        // others still load.
        try {
            contents_.emplace(level, LoadTrackContentFile(LevelContentPath(assetDir, level)));
        } catch (const std::exception& error) {
            log::Error(fmt::format("Tracks of {} are only estimated: {}", level, error.what()));
        }
    }
}

TrackLength TrackReference::Estimate(int tileCount) {
    const int meters = static_cast<int>(static_cast<float>(tileCount + 1) * kTileSize);
    // The meters are already cut to a whole number here; ceil then rounds a partial second up, so
    // 12.5 s becomes 13.
    return {meters, static_cast<int>(std::ceil(static_cast<float>(meters) / TrackGenerator::kDefaultSpeed))};
}

TrackLength TrackReference::For(const LevelProperties& level) const {
    // The map is keyed by client level names, so the server's name is translated before the
    // lookup.
    const auto found = contents_.find(LevelType::GetClientType(level.type));
    if (found == contents_.end()) return Estimate(level.tileCount);
    TrackSettings settings;
    settings.tileCount = level.tileCount;
    settings.maxHeightLevel = static_cast<float>(level.maxHeightLevel);
    settings.obstacleProbability = static_cast<float>(level.obstacleProbability);
    settings.collectibleProbability = static_cast<float>(level.collectibleProbability);
    TrackGenerator generator(found->second, settings, level.seed1, level.seed2);
    const TrackPlan& plan = generator.Generate();
    if (!plan.built) return Estimate(level.tileCount);
    return {plan.totalMeters, plan.seconds};
}

}  // namespace rampion::server
