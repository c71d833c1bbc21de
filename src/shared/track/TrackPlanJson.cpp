/*
 * Flattens a generated plan into one JSON object, replacing the plan's indexes into the content
 * tables with names. Keys keep the order they are assigned in, so reordering the assignments
 * changes the dumped text.
 */
#include "shared/track/TrackPlanJson.h"

namespace rampion {

nlohmann::ordered_json TrackPlanToJson(const TrackContent& content, const TrackPlan& plan,
                                       const std::vector<std::vector<NpcCommand>>& npcLists) {
    using nlohmann::ordered_json;
    ordered_json out;
    out["level"] = plan.level;
    out["seed1"] = plan.seed1;
    out["seed2"] = plan.seed2;
    out["tileCount"] = plan.settings.tileCount;
    out["totalMeters"] = plan.totalMeters;
    out["seconds"] = plan.seconds;
    // Made an array up front: with no positions a default value would be written as null, not [].
    ordered_json tiles = ordered_json::array();
    for (size_t i = 0; i < plan.positions.size(); ++i) {
        const TrackPosition& position = plan.positions[i];
        ordered_json tile;
        tile["position"] = i;
        // The indexes are not range-checked, so `content` must be the one the plan refers to.
        tile["tile"] = content.tiles[position.tile].name;
        tile["heightLevel"] = position.heightLevel;
        if (position.obstacle) {
            // Each inner pair starts with a string, so the braces build an object, not an array.
            tile["obstacle"] = {{"template", content.obstacles[position.obstacle->obstacle].name},
                                {"ids", position.obstacle->ids}};
        } else {
            tile["obstacle"] = nullptr;
        }
        if (position.collectible) {
            tile["collectible"] = content.collectibles[*position.collectible].name;
        } else {
            tile["collectible"] = nullptr;
        }
        tiles.push_back(std::move(tile));
    }
    out["tiles"] = std::move(tiles);
    ordered_json lists = ordered_json::array();
    for (const auto& list : npcLists) {
        // An empty list still gets its entry, keeping indexes aligned: {{}, {Jump}} gives [[],
        // ["Jump"]].
        ordered_json commands = ordered_json::array();
        for (const NpcCommand& command : list) commands.push_back(std::string(ToString(command.type)));
        lists.push_back(std::move(commands));
    }
    out["npcLists"] = std::move(lists);
    ordered_json log = ordered_json::array();
    for (const auto& entry : plan.log) log.push_back(entry.text);
    out["log"] = std::move(log);
    return out;
}

}  // namespace rampion
