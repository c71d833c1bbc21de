#pragma once
// The level of a match assignment: its name and the parameters the track generator builds from.
// The field names are the keys of the lobby's match message.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "shared/foundation/JsonFieldError.h"

namespace rampion {

struct LevelProperties {
    // The server's level name as received; replaced in place by the client name on join.
    std::string type;
    int32_t seed1 = 0;
    int32_t seed2 = 0;
    // Percent chance of an obstacle on a flat tile.
    int32_t obstacleProbability = 0;
    // Percent chance of a collectible on a tile.
    int32_t collectibleProbability = 0;
    // Track length in tiles.
    int32_t tileCount = 0;
    int32_t maxHeightLevel = 0;

    bool operator==(const LevelProperties&) const = default;
};

// Keys in field order. Reading starts from a new record: missing keys keep their defaults, unknown
// keys are ignored, a value of the wrong type throws JsonFieldError.
void to_json(nlohmann::json& j, const LevelProperties& level);
void to_json(nlohmann::ordered_json& j, const LevelProperties& level);
void from_json(const nlohmann::json& j, LevelProperties& level);
void from_json(const nlohmann::ordered_json& j, LevelProperties& level);

}  // namespace rampion
