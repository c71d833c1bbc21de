#pragma once
// The services that work behind the scene (physics, audio device, renderer, input devices), one per
// type, created on first use and owned by the engine.
//
// A service is asked for by the type the game uses. Two kinds:
//   - a concrete class, created with its default constructor (the physics world);
//   - an interface with two backends registered for it: a real one (the sound card, the GPU) and a
//     null one that keeps the same answers without a device. Which one is made is decided once, by
//     the engine's configuration (headless runs take the null backends), so nothing in the game
//     knows which backend runs.
// Backends are registered before the service is first used; registering after that changes nothing
// for the running service (an error in the log says so).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace engine {

enum class BackendKind { Real, Null };

class ServiceRegistry {
public:
    template <typename Interface>
    using Factory = std::function<std::unique_ptr<Interface>()>;

    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    // Services go in the reverse order of their creation: a later one may use an earlier one.
    ~ServiceRegistry() { Clear(); }

    template <typename Interface>
    void RegisterBackend(Factory<Interface> real, Factory<Interface> null) {
        const std::type_index key(typeid(Interface));
        if (Find<Interface>())
            log::Error("Backends for " + ClassNameOf(typeid(Interface)) +
                       " registered after the service was created; the running one stays");
        Backends& backends = backends_[key];
        backends.real = [real = std::move(real)]() -> std::shared_ptr<void> { return Share(real()); };
        backends.null = [null = std::move(null)]() -> std::shared_ptr<void> { return Share(null()); };
    }

    template <typename Interface>
    bool HasBackends() const {
        return backends_.count(std::type_index(typeid(Interface))) != 0;
    }

    // The service of this type, created on first use: from its backends (the `kind` one) when some
    // are registered, otherwise with the type's default constructor. `created` is set when this
    // call made it. Null when it cannot be made (no backends for an abstract type, or a factory
    // that returned nothing), after an error in the log.
    template <typename T>
    T* GetOrCreate(BackendKind kind, bool* created = nullptr) {
        if (created) *created = false;
        if (T* existing = Find<T>()) return existing;
        std::shared_ptr<void> made;
        const auto backends = backends_.find(std::type_index(typeid(T)));
        if (backends != backends_.end()) {
            made = kind == BackendKind::Null ? backends->second.null() : backends->second.real();
        } else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            made = std::make_shared<T>();
        }
        if (!made) {
            log::Error("No " + std::string(kind == BackendKind::Null ? "null" : "real") + " backend for " +
                       ClassNameOf(typeid(T)));
            return nullptr;
        }
        services_.push_back({std::type_index(typeid(T)), made});
        if (created) *created = true;
        return static_cast<T*>(made.get());
    }

    template <typename T>
    T* Find() const {
        for (const Entry& entry : services_)
            if (entry.type == std::type_index(typeid(T))) return static_cast<T*>(entry.object.get());
        return nullptr;
    }

    void Clear() {
        while (!services_.empty()) services_.pop_back();
    }

private:
    struct Backends {
        std::function<std::shared_ptr<void>()> real;
        std::function<std::shared_ptr<void>()> null;
    };
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> object;  // keeps the deleter of the type it was made as
    };

    template <typename Interface>
    static std::shared_ptr<void> Share(std::unique_ptr<Interface> object) {
        return std::shared_ptr<Interface>(std::move(object));
    }

    std::unordered_map<std::type_index, Backends> backends_;
    std::vector<Entry> services_;
};

}  // namespace engine
