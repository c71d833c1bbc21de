/*
 * Converts the settings to and from JSON. One pair of templates does the work for both nlohmann
 * object types, so keys and rules cannot drift apart between them.
 */
#include "shared/persistence/SettingsData.h"

#include "shared/foundation/JsonFields.h"

namespace rampion {
namespace {
constexpr const char* kSettingsDataRecord = "SettingsData";

template <class Json>
void Write(Json& j, const SettingsData& settings) {
    j = Json::object();
    j["Sound"] = settings.Sound;
    j["Music"] = settings.Music;
    j["Voice"] = settings.Voice;
    j["Language"] = settings.Language;
}

template <class Json>
void Read(const Json& j, SettingsData& settings) {
    using json_fields::Read;
    json_fields::RequireObject(j, kSettingsDataRecord);
    // Fields go into a fresh record that replaces the caller's only after the last read, so an
    // exception on "Language" leaves the caller's settings untouched, including the sound flags
    // already read.
    SettingsData read;
    Read(j, kSettingsDataRecord, "Sound", read.Sound);
    Read(j, kSettingsDataRecord, "Music", read.Music);
    Read(j, kSettingsDataRecord, "Voice", read.Voice);
    Read(j, kSettingsDataRecord, "Language", read.Language);
    settings = std::move(read);
}
}  // namespace

void to_json(nlohmann::json& j, const SettingsData& settings) { Write(j, settings); }
void to_json(nlohmann::ordered_json& j, const SettingsData& settings) { Write(j, settings); }
void from_json(const nlohmann::json& j, SettingsData& settings) { Read(j, settings); }
void from_json(const nlohmann::ordered_json& j, SettingsData& settings) { Read(j, settings); }

}  // namespace rampion
