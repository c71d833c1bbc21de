#pragma once
// A table of named settings in profiles, set up in the scene. A profile may inherit from another
// one (its parent): a key it lacks is looked up in the parent, then in the parent's parent.
//
//   manager.settings = {
//       {.settingName = "Default", .keys = {"host", "port"}, .values = {"play.example", "8970"}},
//       {.settingName = "Local", .parent = 0, .keys = {"host"}, .values = {"localhost"}}};
//   manager.GetSetting(1, "port") == "8970"
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace rampion {

struct Settings {
    std::string settingName;
    // An editing aid (the profile is shown unfolded); no effect while the game runs.
    bool foldout = true;
    // Index of the profile this one inherits from; negative for none.
    int parent = -1;
    // keys[i] names values[i].
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

class SettingsManager final : public engine::ComponentOf<SettingsManager> {
public:
    // The value of `settingName` in profile `profile` or, failing that, in its ancestors. The
    // empty text for a profile index outside the list, and (with the warning
    // "Setting not found: <name>") for a name that no profile on the way holds.
    std::string GetSetting(int profile, const std::string& settingName);

    // Tells the bus (SettingsChangedNotification) that the table changed. The lookups are built
    // again from the keys and values on the next GetSetting.
    void UpdateSettings();

    // Scene data: the profiles.
    std::vector<Settings> settings;

private:
    using Lookup = std::map<std::string, std::string, std::less<>>;
    void BuildLookups();

    // One per profile, built from the keys and values on first use (all at once).
    std::vector<Lookup> lookups_;
};

}  // namespace rampion
