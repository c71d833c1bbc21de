#pragma once
// The state record of the save file: the player's settings and progress. The two records are held
// by shared reference, never copied: the holder, the save engine's current state and a running
// save all see the same objects, so a change made anywhere is seen everywhere at once. Copying a
// StorageData copies the references, not the records.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "shared/foundation/JsonFieldError.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"

namespace rampion {

// The version the game writes into its save file, and the tool into the files it makes.
inline constexpr const char* kStorageDataVersion = "1.0";

struct StorageData {
    // Never null in a well-formed record; both start as new records with their defaults.
    std::shared_ptr<rampion::SettingsData> SettingsData = std::make_shared<rampion::SettingsData>();
    std::shared_ptr<rampion::GameData> GameData = std::make_shared<rampion::GameData>();
};

// Equal when the records they refer to are equal field by field (two null references are equal).
bool operator==(const StorageData& a, const StorageData& b);

// {"SettingsData":{...},"GameData":{...}}. Writing a record with a null reference throws
// std::invalid_argument. Reading gives new records: a missing key gives a record with defaults,
// a value of the wrong type anywhere throws JsonFieldError.
void to_json(nlohmann::json& j, const StorageData& data);
void to_json(nlohmann::ordered_json& j, const StorageData& data);
void from_json(const nlohmann::json& j, StorageData& data);
void from_json(const nlohmann::ordered_json& j, StorageData& data);

}  // namespace rampion
