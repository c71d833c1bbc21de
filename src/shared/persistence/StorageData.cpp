/*
 * Converts the save file's state record to and from JSON and compares two such records by content.
 * The nested records are converted by their own functions; this code adds the null checks and
 * decides when references are replaced.
 */
#include "shared/persistence/StorageData.h"

#include <stdexcept>

#include "shared/foundation/JsonFields.h"

namespace rampion {
namespace {
constexpr const char* kStorageDataRecord = "StorageData";

template <class T>
bool SameContent(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    // One null gives false and two nulls give true, without dereferencing either.
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

template <class Json>
void Write(Json& j, const StorageData& data) {
    // Both checks run before j is touched, so a throw leaves the caller's JSON as it was.
    if (data.SettingsData == nullptr) throw std::invalid_argument("StorageData.SettingsData is not set");
    if (data.GameData == nullptr) throw std::invalid_argument("StorageData.GameData is not set");
    j = Json::object();
    j["SettingsData"] = *data.SettingsData;
    j["GameData"] = *data.GameData;
}

template <class Json>
void Read(const Json& j, StorageData& data) {
    using json_fields::Read;
    json_fields::RequireObject(j, kStorageDataRecord);
    auto settings = std::make_shared<rampion::SettingsData>();
    auto game = std::make_shared<rampion::GameData>();
    Read(j, kStorageDataRecord, "SettingsData", *settings);
    Read(j, kStorageDataRecord, "GameData", *game);
    // Replaced only after both reads succeeded. Whoever shares the old records keeps those and
    // does not see the loaded values.
    data.SettingsData = std::move(settings);
    data.GameData = std::move(game);
}
}  // namespace

bool operator==(const StorageData& a, const StorageData& b) {
    return SameContent(a.SettingsData, b.SettingsData) && SameContent(a.GameData, b.GameData);
}

void to_json(nlohmann::json& j, const StorageData& data) { Write(j, data); }
void to_json(nlohmann::ordered_json& j, const StorageData& data) { Write(j, data); }
void from_json(const nlohmann::json& j, StorageData& data) { Read(j, data); }
void from_json(const nlohmann::ordered_json& j, StorageData& data) { Read(j, data); }

}  // namespace rampion
