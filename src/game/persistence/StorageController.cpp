#include "game/persistence/StorageController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/PersistenceEvents.h"

namespace rampion {

StorageController::StorageController() : SaveStateSingleton("StorageController") { dontDestroyOnLoad = true; }

StorageController::StorageController(const StorageController& other)
    : Singleton<StorageController>(other), SaveStateSingleton("StorageController") {}

StorageController& StorageController::operator=(const StorageController& other) {
    Singleton<StorageController>::operator=(other);
    return *this;
}

void StorageController::OnSingletonAwake() {
    // Registered as the instance now rather than on the first request, so that a holder in a
    // scene loaded later is recognised as a second one and goes away instead of taking over (and
    // reading the file again over unsaved changes).
    if (Instance() != this) {
        engine::log::Error("StorageController: another holder is already in use; this one stays unused");
        return;
    }
    if (gameObject() != nullptr) SetObjectName(gameObject()->name());
    StorageManager* manager = StorageManager::Instance();
    if (manager == nullptr) {
        engine::log::Error("StorageController: no StorageManager; the records stay the defaults and are not saved");
        return;
    }
    OnCreate(*manager);
    registered_ = true;
}

void StorageController::Start() {
    if (registered_) NotificationCenter::Publish(RestoreDataEvent{});
}

void StorageController::OnSingletonDestroy() {
    SaveStateSingleton::OnDestroy();
    registered_ = false;
}

void StorageController::SaveState(StorageData& data) {
    data.SettingsData = settingsData_;
    data.GameData = gameData_;
}

void StorageController::RestoreState(StorageData& data) { RestoreState(static_cast<const StorageData&>(data)); }

void StorageController::RestoreState(const StorageData& data) {
    if (data.SettingsData != nullptr) settingsData_ = data.SettingsData;
    if (data.GameData != nullptr) gameData_ = data.GameData;
}

}  // namespace rampion
