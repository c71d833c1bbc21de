/*
 * Answers a lookup by walking from the asked profile up its parents until one holds the key. The
 * walk searches one map per profile, all built together when first needed, but reads the parent
 * indices straight from the settings. The maps are copies, so after keys or values are edited in
 * place UpdateSettings must be called before the next lookup.
 */
#include "game/persistence/SettingsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/PersistenceEvents.h"

namespace rampion {

std::string SettingsManager::GetSetting(int profile, const std::string& settingName) {
    if (profile < 0 || static_cast<size_t>(profile) >= settings.size()) return "";
    if (lookups_.size() != settings.size()) BuildLookups();

    // A parent chain that loops or leaves the list ends the search instead of running forever.
    int current = profile;
    // Without a loop, a chain visits each profile at most once, so this many steps reach every
    // ancestor. Two profiles naming each other as parent end after two steps, with the warning.
    for (size_t steps = 0; steps < settings.size(); ++steps) {
        const Settings& entry = settings[static_cast<size_t>(current)];
        const Lookup& lookup = lookups_[static_cast<size_t>(current)];
        if (const auto found = lookup.find(settingName); found != lookup.end()) return found->second;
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
    // Cleared before publishing, so that a handler calling GetSetting builds from the changed
    // table.
    lookups_.clear();
    NotificationCenter::Publish(SettingsChangedNotification{});
}

void SettingsManager::BuildLookups() {
    lookups_.assign(settings.size(), Lookup{});
    for (size_t index = 0; index < settings.size(); ++index) {
        const Settings& entry = settings[index];
        Lookup& lookup = lookups_[index];
        if (entry.values.size() < entry.keys.size())
            engine::log::Error("Settings profile " + entry.settingName + " has " + std::to_string(entry.keys.size()) +
                               " keys but " + std::to_string(entry.values.size()) +
                               " values; the keys without a value are left out");
        // With three keys and two values, the third key counts as absent here and is searched for
        // in the parent.
        const size_t count = std::min(entry.keys.size(), entry.values.size());
        for (size_t i = 0; i < count; ++i) {
            // emplace leaves an existing entry alone, which is what keeps the first value.
            if (!lookup.emplace(entry.keys[i], entry.values[i]).second)
                engine::log::Error("Settings profile " + entry.settingName + " repeats the key " + entry.keys[i] +
                                   "; the first value is used");
        }
    }
}

}  // namespace rampion
