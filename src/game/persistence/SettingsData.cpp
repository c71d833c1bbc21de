#include "game/persistence/SettingsData.h"

#include "game/foundation/JsonFields.h"

namespace rampion {
namespace {
constexpr const char* kRecord = "SettingsData";

template <class Json>
void Write(Json& j, const SettingsData& settings) {
    // Drops whatever j held before, so no old key survives; the order of the assignments is the
    // key order in ordered_json.
    j = Json::object();
    j["Sound"] = settings.Sound;
    j["Music"] = settings.Music;
    j["Voice"] = settings.Voice;
    j["Language"] = settings.Language;
}

template <class Json>
void Read(const Json& j, SettingsData& settings) {
    using json_fields::Read;
    json_fields::RequireObject(j, kRecord);
    SettingsData read;
    Read(j, kRecord, "Sound", read.Sound);
    Read(j, kRecord, "Music", read.Music);
    Read(j, kRecord, "Voice", read.Voice);
    Read(j, kRecord, "Language", read.Language);
    settings = std::move(read);
}
}  // namespace

void to_json(nlohmann::json& j, const SettingsData& settings) { Write(j, settings); }
void to_json(nlohmann::ordered_json& j, const SettingsData& settings) { Write(j, settings); }
void from_json(const nlohmann::json& j, SettingsData& settings) { Read(j, settings); }
void from_json(const nlohmann::ordered_json& j, SettingsData& settings) { Read(j, settings); }

}  // namespace rampion
