/*
 * Converts LevelProperties to and from JSON for both nlohmann json types. The four public
 * functions forward to one Write and one Read template, so the two types cannot drift apart in
 * their keys. A new field has to be added to both templates.
 */
#include "shared/match/LevelProperties.h"

#include "shared/foundation/JsonFields.h"

namespace rampion {
namespace {
constexpr const char* kLevelPropertiesRecord = "LevelProperties";

template <class Json>
void Write(Json& j, const LevelProperties& level) {
    // Discards whatever j held before. With ordered_json the keys then stay in the order of the
    // lines below, while plain json sorts them.
    j = Json::object();
    j["type"] = level.type;
    j["seed1"] = level.seed1;
    j["seed2"] = level.seed2;
    j["obstacleProbability"] = level.obstacleProbability;
    j["collectibleProbability"] = level.collectibleProbability;
    j["tileCount"] = level.tileCount;
    j["maxHeightLevel"] = level.maxHeightLevel;
}

template <class Json>
void Read(const Json& j, LevelProperties& level) {
    using json_fields::Read;
    json_fields::RequireObject(j, kLevelPropertiesRecord);
    // Filled apart from the target, so an exception from a later field leaves the caller's level
    // unchanged.
    LevelProperties read;
    Read(j, kLevelPropertiesRecord, "type", read.type);
    Read(j, kLevelPropertiesRecord, "seed1", read.seed1);
    Read(j, kLevelPropertiesRecord, "seed2", read.seed2);
    Read(j, kLevelPropertiesRecord, "obstacleProbability", read.obstacleProbability);
    Read(j, kLevelPropertiesRecord, "collectibleProbability", read.collectibleProbability);
    Read(j, kLevelPropertiesRecord, "tileCount", read.tileCount);
    Read(j, kLevelPropertiesRecord, "maxHeightLevel", read.maxHeightLevel);
    level = std::move(read);
}
}  // namespace

void to_json(nlohmann::json& j, const LevelProperties& level) { Write(j, level); }
void to_json(nlohmann::ordered_json& j, const LevelProperties& level) { Write(j, level); }
void from_json(const nlohmann::json& j, LevelProperties& level) { Read(j, level); }
void from_json(const nlohmann::ordered_json& j, LevelProperties& level) { Read(j, level); }

}  // namespace rampion
