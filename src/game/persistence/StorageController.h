#pragma once
// The holder of the player's live records. Everything that reads or changes the player's settings
// and progress goes through the one holder (StorageController::Instance()), changes fields in
// place on the main thread and publishes SaveDataEvent to make the change durable.
//
// It is the save engine's handler of the game's save file: when it wakes it registers with the
// StorageManager (creating one if the scenes hold none) and is handed the manager's current
// record, which holds the defaults until the file has been read; on its first frame it publishes
// RestoreDataEvent, and when that restore completes it takes the loaded records. Saving and
// restoring share the records by reference: the manager's record points at the holder's objects
// and the other way round, nothing is copied.
//
// The holder survives scene loads: once the registered holder is gone no instance is handed out
// again, and the records would be out of everyone's reach.
#include <memory>

#include "game/foundation/Singleton.h"
#include "game/persistence/SaveStateHandlers.h"
#include "game/persistence/StorageManager.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/SettingsData.h"
#include "shared/persistence/StorageData.h"

namespace rampion {

class StorageController final
    : public Singleton<StorageController>,
      public SaveStateSingleton<StorageController, StorageManager, StorageData> {
public:
    // Holds new records with their defaults until the first restore hands over the loaded ones.
    StorageController();
    // A copy carries the scene settings only: new default records, not registered.
    StorageController(const StorageController& other);
    StorageController& operator=(const StorageController& other);

    // The live records. Never null.
    rampion::GameData& GameData() const { return *gameData_; }
    rampion::SettingsData& SettingsData() const { return *settingsData_; }

    // First frame: asks for the save file to be read.
    void Start() override;

    // Puts the live records into the state about to be saved (references, no copy).
    void SaveState(StorageData& data) override;

    // Takes the records of a completed restore as the live ones (references, no copy). A null
    // reference in data leaves the current record in place.
    void RestoreState(StorageData& data) override;
    void RestoreState(const StorageData& data);

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    bool registered_ = false;
    std::shared_ptr<rampion::SettingsData> settingsData_ = std::make_shared<rampion::SettingsData>();
    std::shared_ptr<rampion::GameData> gameData_ = std::make_shared<rampion::GameData>();
};

}  // namespace rampion
