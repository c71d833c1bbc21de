#pragma once
// The owner of the game's save file, "game.dat" in the data directory. It lives for the whole
// run (it survives scene loads), saves on SaveDataEvent, restores on RestoreDataEvent and polls
// the save engine once per frame. The records it saves and restores are those of the one
// StorageController, which registers with it.
//
// Start-up: the controller publishes RestoreDataEvent on its first frame, and some frames later
// the result reaches the controller. Until then every reader sees the default records, so
// anything that reads the settings once when it starts (the main menu, the interface sounds)
// must not be created before FirstRestoreDone() is true. A boot scene waits like this:
//
//   co_await engine::WaitUntil([] {
//       auto* storage = rampion::StorageManager::Instance();
//       return storage != nullptr && storage->FirstRestoreDone();
//   });
//   ... load the menu scene ...
//
// Saves asked for on the bus before the first restore has been reported are held back and carried
// out right after it: written earlier, they would replace the player's file with the defaults.
#include <filesystem>
#include <memory>
#include <string>

#include "game/foundation/Singleton.h"
#include "game/foundation/events/PersistenceEvents.h"
#include "game/persistence/SaveGameManager.h"
#include "shared/persistence/FileSaveStorage.h"
#include "shared/persistence/StorageData.h"

namespace rampion {

class StorageManager final : public Singleton<StorageManager>,
                             public SaveGameManager<StorageManager, StorageData> {
public:
    static constexpr const char* kFileName = "game.dat";
    static constexpr const char* kVersion = kStorageDataVersion;

    StorageManager();
    // A copy carries the scene settings only; it owns no file and no task.
    StorageManager(const StorageManager& other);
    StorageManager& operator=(const StorageManager& other);
    ~StorageManager() override;

    // Frame step: polls the save engine, which reports finished tasks and starts a waiting save.
    void Update() override;

    void OnSaveData(const SaveDataEvent& message);
    void OnRestoreData(const RestoreDataEvent& message);

    // Reads the save file now; `callback` (may be empty) learns the result. Ignored, like every
    // restore, while a save or restore is running.
    void Restore(std::shared_ptr<ISaveCallback> callback = {});
    using SaveGameManager::Restore;

    // True once the first restore of the save file has been reported to the handlers, whether it
    // loaded the file, found none (defaults) or failed (defaults stay).
    bool FirstRestoreDone() const { return firstRestoreDone_; }

    // The save file; empty before the manager has woken.
    const std::shared_ptr<FileSaveStorage>& SaveStorage() const { return saveStorage_; }
    // Where the save file of the current data directory lives.
    static std::filesystem::path SaveFilePath();

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

    std::string Version() const override { return kVersion; }
    StatePtr CreateNewState() override { return std::make_shared<StorageData>(); }

private:
    class FirstRestoreObserver;
    void OnFirstRestoreReported();

    std::shared_ptr<FileSaveStorage> saveStorage_;
    bool subscribed_ = false;
    bool firstRestoreDone_ = false;
    bool saveHeld_ = false;
};

}  // namespace rampion
