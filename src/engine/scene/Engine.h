#pragma once
// The engine: the frame loop, time, the services behind the scene, the component registry,
// routines and the template store, and the front of the scene jobs it hands on: scenes
// (SceneManager), destruction (DestroyQueue), instantiation (Instantiator) and the lifecycle
// steps (Lifecycle). One engine runs at a time; Engine::Get() reaches it.
//
// One frame (Engine::Frame) runs the phases of FramePhase.h in their order; each phase does the
// engine's own work of that phase, then the systems that work in it:
//   Time             advance the clock (fixed step or wall clock, times the time scale)
//   Input            systems read their devices (the window's events)
//   MainThreadQueue  work that other threads posted (Post) runs here, on the main thread
//   SceneLoading     pending asynchronous loads advance; a finished one replaces the scenes
//   Start            for every enabled component that has not started yet
//   Update
//   Routines         waits of seconds, next-frame waits and conditions that are due
//   Animation        animators
//   LateUpdate
//   Physics          the physics world steps and delivers trigger contacts
//   Cameras          camera blends
//   Audio            sources and the mixer
//   EndOfFrame       end-of-frame waits
//   Destruction      objects and components destroyed this frame, and delayed ones now due
//   Render           systems draw the frame (the window clears here)
//   Present          the picture is shown (the window swaps), then the frame is paced
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/FrameLimiter.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/scene/DestroyQueue.h"
#include "engine/scene/FramePhase.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/ServiceRegistry.h"

namespace engine {

struct EngineConfig {
    bool headless = true;
    // Seconds per frame; 0 lets the wall clock decide.
    float fixedDeltaTime = 1.0f / 60.0f;
    // Seeds the engine's random source when set; without it the source starts from the operating
    // system's entropy, so that no two launches draw the same numbers.
    std::optional<uint32_t> seed;
    // Frames an asynchronous scene load takes before the scene is built.
    int sceneLoadFrames = 3;
    // The longest frame the wall clock reports, so that a stall does not teleport everything.
    float maximumDeltaTime = 1.0f / 3.0f;
    // Frames per second that the loop is held to by sleeping at the end of each frame; 0 runs
    // frames as fast as they come (headless tests, bots). A headless run on the wall clock
    // (--realtime) sets it; a window paces itself to its display.
    float paceFramesPerSecond = 0.0f;
    // Whether a frame that polls a background task (the save worker) waits for the task to end,
    // so that its result arrives in the same frame in every run. Unset: yes under a fixed time
    // step, no on the wall clock. The game reads it through BackgroundWaitsAreDeterministic().
    std::optional<bool> deterministicBackgroundWaits;
};

// A service that runs behind the scene: input devices, physics, renderer, audio, the window. It
// names the phases it works in, and the engine calls RunPhase once per frame for each of them.
//
// Systems that only read devices, step contacts and draw may instead override the three hooks at
// the end; the default Phases() and RunPhase() route Input, Physics and Render to them.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // Read once, when the system is added.
    virtual std::vector<PhaseSlot> Phases() const {
        return {{FramePhase::Input}, {FramePhase::Physics}, {FramePhase::Render}};
    }
    virtual void RunPhase(FramePhase phase) {
        if (phase == FramePhase::Input) Input();
        if (phase == FramePhase::Physics) Contacts();
        if (phase == FramePhase::Render) Draw();
    }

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
    // Counts the moves of objects within the scenes (a new parent, a survivor changing scene):
    // the only changes that alter the order in which a walk of the scenes meets the objects
    // already there.
    uint64_t hierarchyMoves() const { return hierarchyMoves_; }
    // Grows with every change that may alter which components an object and its ancestors carry
    // (a component added or destroyed, an object moved), so that answers to such questions can be
    // kept from frame to frame (the body a collider belongs to).
    uint64_t structureChanges() const { return hierarchyMoves_ + componentChanges_; }
    // Appends where a walk of the scenes meets the object: its scene's place (the survivors'
    // last), its root's place there, then the place among its siblings plus one of each object
    // down to it. False when no walk meets it (an object on its way between parents).
    bool AppendHierarchyPath(const GameObject& object, std::vector<uint32_t>& path) const {
        return sceneManager_.AppendHierarchyPath(object, path);
    }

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
    // The application is suspended (true) or resumes (false): every woken component hears
    // OnApplicationPause once per change; repeating the current state does nothing.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    bool insideFrame() const { return insideFrame_; }
    // The phase running now; meaningful only while insideFrame().
    FramePhase phase() const { return phase_; }
    bool atEndOfFrame() const { return insideFrame_ && phase_ == FramePhase::EndOfFrame; }
    // See EngineConfig::deterministicBackgroundWaits.
    bool backgroundWaitsAreDeterministic() const {
        return config_.deterministicBackgroundWaits.value_or(config_.fixedDeltaTime > 0.0f);
    }

    // --- work from other threads ---
    // Any thread: runs `work` on the main thread in the next MainThreadQueue phase.
    void Post(MainThreadQueue::Work work) { mainThreadQueue_->Post(std::move(work)); }
    // For threads that may outlive the engine: posting to the queue after the engine has ended
    // drops the work instead of touching a dead engine.
    std::shared_ptr<MainThreadQueue> mainThreadQueue() const { return mainThreadQueue_; }

    // --- systems and services ---
    // The system works in the phases it names, in its order there. Adding it twice does nothing.
    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    // Headless runs take the null backends, windowed runs the real ones.
    BackendKind backendKind() const { return config_.headless ? BackendKind::Null : BackendKind::Real; }
    // A service provided as an interface: the real backend and the null one (for headless runs and
    // tests). Register before the first Service<Interface>().
    template <typename Interface>
    void RegisterBackend(ServiceRegistry::Factory<Interface> real, ServiceRegistry::Factory<Interface> null) {
        services_.RegisterBackend<Interface>(std::move(real), std::move(null));
    }
    template <typename Interface>
    bool HasBackends() const {
        return services_.HasBackends<Interface>();
    }
    // The service of this type, one per type, owned by the engine and made on first use: from its
    // backends when some are registered (see backendKind()), otherwise with its default
    // constructor. A service that is a FrameSystem joins the frame.
    template <typename T>
    T& Service() {
        bool created = false;
        T* service = services_.GetOrCreate<T>(backendKind(), &created);
        if (!service) throw std::logic_error("The service " + ClassNameOf(typeid(T)) + " cannot be made");
        if (created) {
            if constexpr (std::is_base_of_v<FrameSystem, T>) {
                AddSystem(service);
            } else if constexpr (std::is_polymorphic_v<T>) {
                if (auto* system = dynamic_cast<FrameSystem*>(service)) AddSystem(system);
            }
        }
        return *service;
    }
    template <typename T>
    T* FindService() const {
        return services_.Find<T>();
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
    // Some live object is at this address: guards the pointers callers hand in, which cannot be
    // told from a newcomer at the same place.
    bool HoldsAddress(const GameObject* object) const { return object && live_.count(object) != 0; }
    void ReportCallbackError(Component& component, const char* what, const char* error);
    void AdvanceTime();
    void RunEnginePhase(FramePhase phase);
    void RunSystems(FramePhase phase);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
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
    friend class SceneManager;
    void NoteHierarchyMove() { ++hierarchyMoves_; }
    void NoteComponentChange() { ++componentChanges_; }
    void OnObjectCreated(const GameObject* object) {
        AssertMainThread("Creating a scene object");
        live_.insert(object);
        liveIds_.insert(object->instanceId());
    }
    void OnObjectDeleted(const GameObject* object);
    void OnComponentDeleted(const Component* component);
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    // An awake component that has not started is enabled (queued for Start) or switched off.
    void QueueStart(Component* component);
    void DropStart(Component* component);
    Scene* SceneForNewObjects() { return sceneManager_.ForNewObjects(); }

    EngineConfig config_;
    TimeState time_;
    std::chrono::steady_clock::time_point startClock_;
    std::chrono::steady_clock::time_point lastClock_;
    bool quitRequested_ = false;
    bool insideFrame_ = false;
    bool paused_ = false;
    FramePhase phase_ = FramePhase::Time;
    std::shared_ptr<MainThreadQueue> mainThreadQueue_ = std::make_shared<MainThreadQueue>();
    std::optional<FrameLimiter> pacer_;

    SceneManager sceneManager_;
    std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;

    // Every awake component, in the order they woke; the components among them whose class has an
    // Update, a LateUpdate, and those enabled but not yet started, each in that same order.
    std::vector<Component*> registry_;
    std::vector<Component*> updates_;
    std::vector<Component*> lateUpdates_;
    // Sorted by place in the registry, as the walk of the registry met them.
    std::vector<Component*> startQueue_;
    bool registryDirty_ = false;
    uint64_t hierarchyMoves_ = 0;
    uint64_t componentChanges_ = 0;
    DestroyQueue destruction_;
    std::unordered_set<const GameObject*> live_;
    std::unordered_set<uint64_t> liveIds_;
    struct SystemEntry {
        FrameSystem* system = nullptr;
        int order = 0;
    };
    std::vector<FrameSystem*> systems_;
    // Per phase, the systems that work in it, by order (stable: equal orders keep the order added).
    std::array<std::vector<SystemEntry>, kFramePhaseCount> phaseSystems_;
    std::array<std::vector<SystemEntry>, kFramePhaseCount> runningSystems_;
    ServiceRegistry services_;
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
