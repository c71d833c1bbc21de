#pragma once
// The holder of the player's live records. Everything that reads or changes the player's settings
// and progress goes through the one holder, changes fields in place on the main thread and
// publishes SaveDataEvent to make the change durable.
//
// For now a plain class; it becomes the singleton scene component (and the save engine's state
// handler) once the engine's component and singleton bases exist.
#include <memory>

#include "game/persistence/GameData.h"
#include "game/persistence/SettingsData.h"
#include "game/persistence/StorageData.h"

namespace rampion {

class StorageController {
public:
    // Holds new records with their defaults until the first restore hands over the loaded ones.
    StorageController() = default;

    // The live records. Never null.
    rampion::GameData& GameData() const { return *gameData_; }
    rampion::SettingsData& SettingsData() const { return *settingsData_; }

    // Puts the live records into the state about to be saved (references, no copy).
    void SaveState(StorageData& data) const {
        data.SettingsData = settingsData_;
        data.GameData = gameData_;
    }

    // Takes the records of a completed restore as the live ones (references, no copy). A null
    // reference in data leaves the current record in place.
    void RestoreState(const StorageData& data) {
        if (data.SettingsData != nullptr) settingsData_ = data.SettingsData;
        if (data.GameData != nullptr) gameData_ = data.GameData;
    }

private:
    std::shared_ptr<rampion::SettingsData> settingsData_ = std::make_shared<rampion::SettingsData>();
    std::shared_ptr<rampion::GameData> gameData_ = std::make_shared<rampion::GameData>();
};

}  // namespace rampion
