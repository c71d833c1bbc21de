#include "game/persistence/StorageManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/foundation/NotificationCenter.h"
#include "shared/persistence/DataDirectoryLock.h"

namespace rampion {

// Goes with every restore of the save file: notes the first reported result (before the caller's
// own callback runs, so that it already sees FirstRestoreDone()) and passes the result on.
class StorageManager::FirstRestoreObserver final : public ISaveCallback {
public:
    FirstRestoreObserver(StorageManager& manager, std::shared_ptr<ISaveCallback> next)
        : manager_(manager), lifetime_(manager.LifetimeToken()), next_(std::move(next)) {}

    void HandleSuccess() override {
        Note();
        if (next_) next_->HandleSuccess();
    }
    void HandleError(const std::string& message, std::exception_ptr error) override {
        Note();
        if (next_) next_->HandleError(message, std::move(error));
    }

private:
    void Note() {
        if (!lifetime_.expired()) manager_.OnFirstRestoreReported();
    }

    StorageManager& manager_;
    std::weak_ptr<const void> lifetime_;
    std::shared_ptr<ISaveCallback> next_;
};

StorageManager::StorageManager() { dontDestroyOnLoad = true; }

StorageManager::StorageManager(const StorageManager& other) : Singleton<StorageManager>(other) {}

StorageManager& StorageManager::operator=(const StorageManager& other) {
    Singleton<StorageManager>::operator=(other);
    return *this;
}

StorageManager::~StorageManager() {
    // Destroyed without its destruction step (the engine went away first): the bus must not keep
    // pointers to it.
    if (subscribed_) {
        NotificationCenter::Unsubscribe<&StorageManager::OnSaveData>(this);
        NotificationCenter::Unsubscribe<&StorageManager::OnRestoreData>(this);
    }
}

std::filesystem::path StorageManager::SaveFilePath() {
    return std::filesystem::path(engine::Platform::DataDirectory()) / kFileName;
}

void StorageManager::OnSingletonAwake() {
    // Registered as the instance now, so that a manager in a scene loaded later is recognised as
    // a second one; one that is not the instance stays idle.
    if (Instance() != this) {
        engine::log::Error("StorageManager: another manager is already in use; this one stays idle");
        return;
    }
    saveStorage_ = std::make_shared<FileSaveStorage>(SaveFilePath());
    // While the game holds its data directory's lock (it takes it before any scene runs), a
    // temporary file there is the leftover of an interrupted save, not one being written by
    // someone else.
    if (DataDirectoryLock::HeldByThisProcess(SaveFilePath().parent_path())) saveStorage_->RemoveLeftoverTemporaries();
    NotificationCenter::Subscribe<&StorageManager::OnSaveData>(this);
    NotificationCenter::Subscribe<&StorageManager::OnRestoreData>(this);
    subscribed_ = true;
}

void StorageManager::OnSingletonDestroy() {
    if (subscribed_) {
        NotificationCenter::Unsubscribe<&StorageManager::OnSaveData>(this);
        NotificationCenter::Unsubscribe<&StorageManager::OnRestoreData>(this);
        subscribed_ = false;
    }
    // The manager goes away with the app: a save that is running or waiting is completed now, so
    // that a change saved in the last frames is not lost.
    Flush();
    if (saveHeld_) engine::log::Warning("A save asked for before the save file was read was not written");
}

void StorageManager::Update() { SaveGameManager::Update(); }

void StorageManager::OnSaveData(const SaveDataEvent&) {
    if (!saveStorage_) return;
    if (!firstRestoreDone_) {
        if (!saveHeld_) engine::log::Info("Save held back until the save file has been read");
        saveHeld_ = true;
        return;
    }
    Save(saveStorage_);
}

void StorageManager::OnRestoreData(const RestoreDataEvent&) { Restore(); }

void StorageManager::Restore(std::shared_ptr<ISaveCallback> callback) {
    if (!saveStorage_) {
        engine::log::Error("Restore before the storage manager has woken ignored");
        return;
    }
    Restore(saveStorage_, std::make_shared<FirstRestoreObserver>(*this, std::move(callback)));
}

void StorageManager::OnFirstRestoreReported() {
    if (firstRestoreDone_) return;
    firstRestoreDone_ = true;
    if (saveHeld_) {
        saveHeld_ = false;
        Save(saveStorage_);
    }
}

}  // namespace rampion
