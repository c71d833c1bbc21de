#pragma once
// A generated track as JSON, for developer tools and for comparing tracks across clients:
//
//   {"level", "seed1", "seed2", "tileCount", "totalMeters", "seconds",
//    "tiles": [{"position", "tile", "heightLevel", "obstacle": null | {"template", "ids"},
//               "collectible": null | "<name>"}, ...],
//    "npcLists": [["None", "Jump", ...], ...],
//    "log": ["<line>", ...]}
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/opponents/NpcCommand.h"
#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"

namespace rampion {

nlohmann::ordered_json TrackPlanToJson(const TrackContent& content, const TrackPlan& plan,
                                       const std::vector<std::vector<NpcCommand>>& npcLists);

}  // namespace rampion
