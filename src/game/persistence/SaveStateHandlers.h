#pragma once
// Bases for the components that own pieces of the saved state. A handler registers with its
// manager when its component is created (and is handed the current record at once) and
// unregisters when it is destroyed (after copying its data into the current record). The
// component layer calls OnCreate/OnDestroy from the component's creation and destruction steps.
//
// A handler's name is its scene object's name, ".", and the handler's full class name, namespace
// included ("Storage.rampion::StorageController").
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "shared/persistence/SaveInterfaces.h"

namespace rampion {

// M is the manager class (a SaveGameManager<M, S>), S its state record.
template <typename M, typename S>
class SaveStateComponent : public ISaveStateHandler<S> {
public:
    explicit SaveStateComponent(std::string objectName) : objectName_(std::move(objectName)) {}

    // A handler destroyed without OnDestroy is taken out of the manager so that nothing calls
    // into a dead object; its last data is lost, which the log says.
    ~SaveStateComponent() override {
        if (M* manager = LiveManager()) {
            engine::log::Warning(registeredName_ + " was destroyed while still registered");
            manager->Detach(registeredName_, this);
        }
    }

    SaveStateComponent(const SaveStateComponent&) = delete;
    SaveStateComponent& operator=(const SaveStateComponent&) = delete;

    // The creation step: registers with `manager`.
    void OnCreate(M& manager) {
        if (LiveManager()) OnDestroy();
        saveGameManager_ = &manager;
        managerLifetime_ = manager.LifetimeToken();
        registeredName_ = GetName();
        manager.Register(registeredName_, *this);
    }

    // The destruction step: unregisters, if the manager still exists.
    void OnDestroy() {
        if (M* manager = LiveManager()) {
            saveGameManager_ = nullptr;
            manager->Unregister(registeredName_);
        }
        saveGameManager_ = nullptr;
    }

    std::string GetName() const { return objectName_ + "." + save_detail::TypeName(typeid(*this)); }

    // For components that learn their object's name only once attached; takes effect with the
    // next OnCreate.
    void SetObjectName(std::string objectName) { objectName_ = std::move(objectName); }

    // The manager this handler registered with, or null once it is gone or unregistered.
    M* Manager() const { return LiveManager(); }

private:
    M* LiveManager() const {
        return saveGameManager_ && !managerLifetime_.expired() ? saveGameManager_ : nullptr;
    }

    std::string objectName_;
    std::string registeredName_;
    M* saveGameManager_ = nullptr;
    std::weak_ptr<const void> managerLifetime_;
};

// The base of a once-per-app handler T of manager M, such as the holder of the player's records.
// It registers and unregisters like any handler; being once per app is T's own business.
template <typename T, typename M, typename S>
class SaveStateSingleton : public SaveStateComponent<M, S> {
public:
    using SaveStateComponent<M, S>::SaveStateComponent;
};

// The save engine's historical spelling of the same base.
template <typename T, typename M, typename S>
using SaveStateSingelton = SaveStateSingleton<T, M, S>;

}  // namespace rampion
