#include "game/persistence/SettingsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/PersistenceEvents.h"

namespace rampion {

std::string SettingsManager::GetSetting(int profile, const std::string& settingName) {
    if (profile < 0 || static_cast<size_t>(profile) >= settings.size()) return "";
    if (!settings[static_cast<size_t>(profile)].lookup) BuildLookups();

    // A parent chain that loops or leaves the list ends the search instead of running forever.
    int current = profile;
    for (size_t steps = 0; steps < settings.size(); ++steps) {
        const Settings& entry = settings[static_cast<size_t>(current)];
        if (entry.lookup) {
            const auto found = entry.lookup->find(settingName);
            if (found != entry.lookup->end()) return found->second;
        }
        if (entry.parent < 0) break;
        if (static_cast<size_t>(entry.parent) >= settings.size()) {
            engine::log::Error("Settings profile " + entry.settingName + " names the missing parent " +
                               std::to_string(entry.parent));
            break;
        }
        current = entry.parent;
    }
    engine::log::Warning("Setting not found: " + settingName);
    return "";
}

void SettingsManager::UpdateSettings() {
    for (Settings& entry : settings) entry.lookup.reset();
    NotificationCenter::Publish(SettingsChangedNotification{});
}

void SettingsManager::BuildLookups() {
    for (Settings& entry : settings) {
        entry.lookup.emplace();
        if (entry.values.size() < entry.keys.size())
            engine::log::Error("Settings profile " + entry.settingName + " has " + std::to_string(entry.keys.size()) +
                               " keys but " + std::to_string(entry.values.size()) +
                               " values; the keys without a value are left out");
        const size_t count = std::min(entry.keys.size(), entry.values.size());
        for (size_t i = 0; i < count; ++i) {
            if (!entry.lookup->emplace(entry.keys[i], entry.values[i]).second)
                engine::log::Error("Settings profile " + entry.settingName + " repeats the key " + entry.keys[i] +
                                   "; the first value is used");
        }
    }
}

}  // namespace rampion
