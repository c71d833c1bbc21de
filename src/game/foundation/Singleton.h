#pragma once
// The base of the managers that must exist once per run (match controller, scene loader, lobby
// client, ...):
//
//   class GameController : public rampion::Singleton<GameController> { ... };
//   GameController* game = GameController::Instance();
//
// Registration is lazy: the first Instance() request registers the object of class T that the
// loaded scenes hold, or creates "(singleton) T" when there is none. A T that wakes while another
// one is registered destroys its whole object at once, so the registered one wins. Once the
// registered instance is destroyed the class hands out no instance for the rest of the run
// (applicationIsQuitting): managers are expected to go away only when the game ends, and a late
// request during shutdown must not build a fresh manager out of the ruins.
//
// Derived classes do not override Awake or OnDestroy (both are final here); they put their
// creation and destruction code into OnSingletonAwake and OnSingletonDestroy instead. Those run
// only for an object that survived its own Awake, so a duplicate that destroys itself never
// subscribes or unsubscribes anything.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace rampion {

template <typename T>
class Singleton : public engine::ComponentOf<T> {
public:
    // The registered instance, registering or creating one on the first request; none once the
    // registered instance has been destroyed (with a warning on every such request).
    static T* Instance();

    static bool IsApplicationQuitting() { return applicationIsQuitting.load(); }

    // Tests only: forgets the registered instance and the quitting flag, so that every test starts
    // as a fresh run. The game itself never clears the registry.
    static void ResetForTests() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        _instance.store(nullptr);
        applicationIsQuitting.store(false);
    }

    // Scene setting: the object survives scene loads.
    bool dontDestroyOnLoad = false;

    void Awake() final;
    void OnDestroy() final;

protected:
    // Creation and destruction code of the derived manager; see the header comment.
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}

    // Atomic so that the unlocked fast path of Instance() is not a data race when another thread
    // asks while the main thread registers.
    static inline std::atomic<T*> _instance{nullptr};
    // Recursive: creating the instance wakes it, and its Awake may well ask for Instance() again
    // (its own or that of another manager that asks back).
    static inline std::recursive_mutex _lock;
    static inline std::atomic<bool> applicationIsQuitting{false};

private:
    // False for a duplicate that destroyed itself on waking: it gets no OnSingletonDestroy.
    bool survivedAwake_ = false;
};

template <typename T>
T* Singleton<T>::Instance() {
    if (applicationIsQuitting.load()) {
        engine::log::Warning("[Singleton] Instance '" + engine::TypeName<T>() +
                             "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    if (T* registered = _instance.load()) return registered;

    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (T* registered = _instance.load()) return registered;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return nullptr;

    const std::vector<T*> existing = engine->FindObjectsOfType<T>();
    if (!existing.empty()) {
        _instance.store(existing.front());
        if (existing.size() > 1)
            engine::log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning the scene might fix it.");
        return existing.front();
    }

    const std::string className = engine::TypeName<T>();
    engine::GameObject* object = engine::GameObject::Create("(singleton) " + className);
    if (object == nullptr) return nullptr;
    T* created = object->AddComponent<T>();
    // Its Awake may already have registered it by asking for Instance() itself.
    if (_instance.load() == nullptr) _instance.store(created);
    engine->DontDestroyOnLoad(object);
    engine::log::Info("[Singleton] An instance of " + className + " is needed in the scene, so '" + object->name() +
                      "' was created with DontDestroyOnLoad.");
    return _instance.load();
}

template <typename T>
void Singleton<T>::Awake() {
    T* registered = _instance.load();
    if (registered != nullptr && registered != static_cast<T*>(this)) {
        survivedAwake_ = false;
        engine::Engine::Get().DestroyImmediate(this->gameObject());
        return;
    }
    survivedAwake_ = true;
    if (dontDestroyOnLoad) engine::Engine::Get().DontDestroyOnLoad(this->gameObject());
    OnSingletonAwake();
}

template <typename T>
void Singleton<T>::OnDestroy() {
    if (survivedAwake_) OnSingletonDestroy();
    // The pointer is cleared as well as flagged: nothing may reach the freed component through it.
    T* self = static_cast<T*>(this);
    if (_instance.load() == self) {
        applicationIsQuitting.store(true);
        _instance.store(nullptr);
    }
}

}  // namespace rampion
