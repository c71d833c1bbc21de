#pragma once
// A level's content put through the generator as every client of a match does, with what must
// hold for any content the level files can describe: the same seeds build the same track, a track
// that was built keeps the rules of `rampion-tool track-check`, and the opponents' command lists
// and the track's JSON can be made from it.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "shared/core/Log.h"
#include "shared/track/TrackCheck.h"
#include "shared/track/TrackGenerator.h"
#include "shared/track/TrackPlanJson.h"

namespace rr_fuzz {

inline void QuietLog() {
    static const bool quiet = [] {
        engine::log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
}

inline void CheckReferences(const rampion::TrackContent& content, const rampion::TrackPlan& plan) {
    for (const rampion::TrackPosition& position : plan.positions) {
        FUZZ_CHECK(position.tile < content.tiles.size(), "a position names a tile that does not exist");
        FUZZ_CHECK(position.groupCopy >= -1 && position.groupCopy < static_cast<int>(plan.groupCopies.size()),
                   "a position names a group copy that does not exist");
        if (position.obstacle) {
            FUZZ_CHECK(position.obstacle->obstacle < content.obstacles.size(), "an obstacle that does not exist");
            FUZZ_CHECK(static_cast<int>(position.obstacle->ids.size()) ==
                           content.obstacles[position.obstacle->obstacle].ObstacleComponentCount(),
                       "an obstacle numbered for another number of parts");
        }
        if (position.collectible)
            FUZZ_CHECK(*position.collectible < content.collectibles.size(), "a collectible that does not exist");
    }
    for (const rampion::TrackGroupCopy& copy : plan.groupCopies)
        FUZZ_CHECK(copy.group < content.groups.size(), "a group copy of a group that does not exist");
}

inline void CheckTrack(const rampion::TrackContent& content, const rampion::TrackSettings& settings, int32_t seed1,
                       int32_t seed2) {
    QuietLog();
    rampion::TrackGenerator generator(content, settings, seed1, seed2);
    const rampion::TrackPlan& plan = generator.Generate();
    if (!plan.built) return;
    // Content with design errors (logged as errors) gives an uneven or unusable track by design,
    // but never one that refers to what does not exist: the scene builds every position from it.
    const bool designErrors = std::any_of(plan.log.begin(), plan.log.end(), [](const engine::LogEntry& entry) {
        return entry.level == engine::LogLevel::Error;
    });
    if (designErrors) {
        CheckReferences(content, plan);
    } else {
        const std::vector<std::string> broken = rampion::CheckTrackPlan(content, plan);
        FUZZ_CHECK(broken.empty(), broken.empty() ? std::string() : broken.front());
    }

    const rampion::UniformRange lookAhead = [](float from, float to) { return (from + to) / 2.0f; };
    const std::vector<std::vector<rampion::NpcCommand>> lists = {generator.GenerateNpcCommandList(lookAhead)};
    const std::string json = rampion::TrackPlanToJson(content, plan, lists).dump();

    rampion::TrackGenerator twin(content, settings, seed1, seed2);
    const rampion::TrackPlan& twinPlan = twin.Generate();
    const std::vector<std::vector<rampion::NpcCommand>> twinLists = {twin.GenerateNpcCommandList(lookAhead)};
    const std::string twinJson = rampion::TrackPlanToJson(content, twinPlan, twinLists).dump();
    FUZZ_CHECK(twinJson == json, "the same seeds built two different tracks");
}

}  // namespace rr_fuzz
