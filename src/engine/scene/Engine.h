#pragma once
// The engine: the frame loop, time, the component registry, routines and the template store,
// and the front of the scene jobs it hands on: scenes (SceneManager), destruction (DestroyQueue),
// instantiation (Instantiator) and the lifecycle steps (Lifecycle). One engine runs at a time;
// Engine::Get() reaches it.
//
// The order of one frame (Engine::Frame):
//   1. time            advance the clock (fixed step or wall clock, times the time scale)
//   2. input           systems read their devices
//   3. scene loading   pending asynchronous loads advance; a finished one replaces the scenes
//   4. Start           for every enabled component that has not started yet
//   5. Update
//   6. routines        waits of seconds, next-frame waits and conditions that are due
//   7. LateUpdate
//   8. contacts        systems step physics and deliver trigger contacts
//   9. end of frame    end-of-frame waits
//  10. destruction     objects and components destroyed this frame, and delayed ones now due
//  11. drawing         systems draw the frame
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/DestroyQueue.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine {

struct EngineConfig {
    bool headless = true;
    // Seconds per frame; 0 lets the wall clock decide.
    float fixedDeltaTime = 1.0f / 60.0f;
    // Seeds the engine's random source when set.
    std::optional<uint32_t> seed;
    // Frames an asynchronous scene load takes before the scene is built.
    int sceneLoadFrames = 3;
    // The longest frame the wall clock reports, so that a stall does not teleport everything.
    float maximumDeltaTime = 1.0f / 3.0f;
};

// Services that run behind the scene: input devices, physics, renderer, audio. Each phase is
// called once per frame at its place in the order above.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void Input() {}
    virtual void Contacts() {}
    virtual void Draw() {}
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current();

    const EngineConfig& config() const { return config_; }

    // --- scenes ---
    void RegisterScene(std::string name, SceneBuilder builder) {
        sceneManager_.Register(std::move(name), std::move(builder));
    }
    bool HasScene(const std::string& name) const { return sceneManager_.Has(name); }
    // Starts loading; the scene replaces the loaded scenes when the load completes. Null (after
    // an error in the log) for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) { return sceneManager_.LoadAsync(name); }
    // Loads at once when called outside a frame; inside a frame the load happens at the next
    // frame's loading step, so that no running component is destroyed under its own feet.
    bool LoadScene(const std::string& name) { return sceneManager_.Load(name, insideFrame_); }
    // An empty scene that becomes the active scene (for tests and tools).
    Scene& CreateScene(const std::string& name) { return sceneManager_.Create(name); }
    Scene* activeScene() const { return sceneManager_.active(); }
    std::vector<Scene*> loadedScenes() const { return sceneManager_.loaded(); }  // the survivors' scene last
    void DontDestroyOnLoad(GameObject* object) { sceneManager_.DontDestroyOnLoad(object); }

    // --- objects ---
    GameObject* Find(std::string_view name) const { return sceneManager_.Find(name); }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachRoot([&](GameObject& root) {
            for (T* t : root.GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
        });
        return found;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    // Now, not at the end of the frame. Not for the object whose component is running.
    void DestroyImmediate(GameObject* object);
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                            const glm::quat& rotation, GameObject* parent = nullptr);
    // True while the object with this instance id exists; for references that may outlive a scene
    // (WeakRef holds one). There is no such question for a bare pointer: a new object may be built
    // at a destroyed one's address.
    bool IsAlive(uint64_t instanceId) const { return liveIds_.count(instanceId) != 0; }
    [[deprecated("a new object may reuse a destroyed one's address: hold an engine::WeakRef")]]
    bool IsAlive(const GameObject* object) const { return HoldsAddress(object); }

    // --- templates ("load by path") ---
    void RegisterTemplate(const std::string& path, std::unique_ptr<GameObject> original);
    const GameObject* LoadTemplate(const std::string& path) const;

    // --- time and frames ---
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void Frame();
    // Runs frames until Quit() or until `maxFrames` frames have run (-1: no limit).
    void Run(long maxFrames = -1);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void SetPaused(bool paused);
    bool insideFrame() const { return insideFrame_; }
    bool atEndOfFrame() const { return phase_ == Phase::EndOfFrame; }

    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    // A system the engine owns, one per type, created (and added to the frame) on first use:
    // the physics world, later the audio device and the renderer.
    template <typename T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end()) {
            auto service = std::make_unique<T>();
            T* raw = service.get();
            AddSystem(raw);
            services_.emplace(std::type_index(typeid(T)), std::move(service));
            return *raw;
        }
        return static_cast<T&>(*it->second);
    }
    template <typename T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    RoutineScheduler& routines() { return routines_; }

    // Runs one lifecycle call; an error thrown by game code is logged and the frame goes on.
    template <typename F>
    void SafeCall(Component& component, const char* what, F&& call) {
        try {
            call();
        } catch (const std::exception& e) {
            ReportCallbackError(component, what, e.what());
        } catch (...) {
            ReportCallbackError(component, what, "unknown error");
        }
    }

private:
    enum class Phase { Idle, Start, Update, Routines, LateUpdate, Contacts, EndOfFrame, Destruction, Draw };
    // Some live object is at this address: guards the pointers callers hand in, which cannot be
    // told from a newcomer at the same place.
    bool HoldsAddress(const GameObject* object) const { return object && live_.count(object) != 0; }
    void ReportCallbackError(Component& component, const char* what, const char* error);
    void AdvanceTime();
    void AdvanceSceneLoads();
    void ProcessDestroyQueue();
    void CompactRegistry();
    template <typename F>
    void ForEachRoot(F&& f) const {
        sceneManager_.ForEachRoot(std::forward<F>(f));
    }

    // The scene objects report their birth and death and the lifecycle steps enrol the awake
    // components; nothing else may change what the engine knows.
    friend class GameObject;
    friend class Lifecycle;
    void OnObjectCreated(const GameObject* object) {
        live_.insert(object);
        liveIds_.insert(object->instanceId());
    }
    void OnObjectDeleted(const GameObject* object);
    void OnComponentDeleted(const Component* component);
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    Scene* SceneForNewObjects() { return sceneManager_.ForNewObjects(); }

    EngineConfig config_;
    TimeState time_;
    std::chrono::steady_clock::time_point startClock_;
    std::chrono::steady_clock::time_point lastClock_;
    bool quitRequested_ = false;
    bool insideFrame_ = false;
    Phase phase_ = Phase::Idle;

    SceneManager sceneManager_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;

    std::vector<Component*> registry_;
    bool registryDirty_ = false;
    DestroyQueue destruction_;
    std::unordered_set<const GameObject*> live_;
    std::unordered_set<uint64_t> liveIds_;
    std::vector<FrameSystem*> systems_;
    std::unordered_map<std::type_index, std::unique_ptr<FrameSystem>> services_;
    RoutineScheduler routines_;
};

// Shorthands for component code.
inline GameObject* Find(std::string_view name) { return Engine::Get().Find(name); }
inline void Destroy(GameObject* object, float delay = 0.0f) { Engine::Get().Destroy(object, delay); }
inline void Destroy(Component* component, float delay = 0.0f) { Engine::Get().Destroy(component, delay); }
inline GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr) {
    return Engine::Get().Instantiate(original, parent);
}
inline void DontDestroyOnLoad(GameObject* object) { Engine::Get().DontDestroyOnLoad(object); }

}  // namespace engine
