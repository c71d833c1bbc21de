#pragma once
// The player's settings, part of the save file.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "shared/foundation/JsonFieldError.h"

namespace rampion {

struct SettingsData {
    // Interface and effect sounds on.
    bool Sound = true;
    bool Music = true;
    // Character voices on.
    bool Voice = true;
    // Name of the localization service's current language, "German" or "English".
    std::string Language = "German";

    bool operator==(const SettingsData&) const = default;
};

// Keys are the field names, in field order. Reading starts from a new record: missing keys keep
// their defaults, unknown keys are ignored, a value of the wrong type throws JsonFieldError.
void to_json(nlohmann::json& j, const SettingsData& settings);
void to_json(nlohmann::ordered_json& j, const SettingsData& settings);
void from_json(const nlohmann::json& j, SettingsData& settings);
void from_json(const nlohmann::ordered_json& j, SettingsData& settings);

}  // namespace rampion
