#pragma once
// What the track takes over from its level scene when it starts: the generation parameters and
// speed law settings of the match and, when a match has been assigned, that match's level record
// with the seeds every client builds the same track from.
#include <optional>

#include "shared/match/LevelProperties.h"

namespace engine {
class GameObject;
}

namespace rampion {

struct TrackMatchSettings {
    int tileCount = 80;
    float maxHeightLevel = 50.0f;
    float obstacleProbability = 70.0f;
    float collectibleProbability = 70.0f;
    // Seconds without a server correction before a slowed track returns to its default speed.
    float speedServerTimeOut = 1.5f;
    // Gain of the correction towards the server's position, and the bound of the result as a
    // factor of the server's speed.
    float speedCorrectionFactor = 5.0f;
    float speedCatchUpFactor = 1.075f;
    // The assignment's level; none in single player mode.
    std::optional<LevelProperties> level;
};

// The track settings of the level scene of `asking` (see LevelSceneSettingsFor).
TrackMatchSettings ReadTrackMatchSettings(const engine::GameObject* asking);

}  // namespace rampion
