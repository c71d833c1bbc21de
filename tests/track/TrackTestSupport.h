#pragma once
// Shared by the track tests: the shipped levels and a small hand-made level to vary.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"

namespace track_test {

inline const std::array<std::string, 5> kShippedLevels = {"Wildwest", "Wallstreet", "Planet", "Schloss", "Zone"};

inline rampion::TrackContent LoadShippedLevel(const std::string& level) {
    return rampion::LoadTrackContentFile(rampion::LevelContentPath(RR_DEFAULT_ASSET_DIR, level));
}

// A tiny level: a default group of four flat tiles with the start and finish tiles, one
// drawn group with ramps, one obstacle that can only be jumped, one flat coin line.
inline nlohmann::json FixtureLevel() {
    using nlohmann::json;
    const auto tile = [](const char* name, float height, const char* type) {
        return json{{"name", name}, {"heightLevel", height}, {"tileType", type}};
    };
    return json{
        {"level", "Fixture"},
        {"tiles", json::array({tile("Start", 0, "start"), tile("Finish", 0, "finish"), tile("A", 0, "normal"),
                               tile("B", 0, "normal"), tile("C", 0, "normal"), tile("D", 0, "normal"),
                               tile("Up", 1, "normal"), tile("Down", -1, "normal")})},
        {"tileGroups", json::array({
                           {{"name", "Filler"}, {"defaultGroup", true},
                            {"tiles", {"Start", "Finish", "A", "B", "C", "D"}}},
                           {{"name", "Hills"}, {"tiles", {"A", "B", "C", "D", "Up", "Down"}}},
                       })},
        {"obstacles", json::array({{{"name", "Low Wall"}, {"passableTop", true}}})},
        {"collectibles", json::array({{{"name", "Coins"}, {"positionTop", true}}})},
    };
}

inline rampion::TrackContent Parse(const nlohmann::json& level) { return rampion::ParseTrackContent(level, "fixture"); }

inline std::vector<std::string> TileNames(const rampion::TrackContent& content, const rampion::TrackPlan& plan) {
    std::vector<std::string> names;
    for (const auto& position : plan.positions) names.push_back(content.tiles[position.tile].name);
    return names;
}

inline bool LogContains(const rampion::TrackPlan& plan, const std::string& text) {
    for (const auto& entry : plan.log) {
        if (entry.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace track_test
