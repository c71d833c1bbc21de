/*
 * Drives the frame phase by phase and keeps the lists the phases walk: awake components, those
 * with an Update or LateUpdate, and those waiting for Start. RegisterComponent appends to the
 * lists, while UnregisterComponent only blanks a component's places, so that a loop running over
 * them by index is not shifted; CompactRegistry closes the gaps in the Destruction phase. The
 * start queue is sorted by registry index, so whatever changes those indices must keep their
 * relative order. Destruction, scene loading and instantiation are handed to their own classes.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Lifecycle.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}  // namespace

// sceneManager_ reads config_, not the moved-from parameter. This works because config_ is
// declared first in the class, and members are initialised in declaration order.
Engine::Engine(EngineConfig config) : config_(std::move(config)), sceneManager_(config_.sceneLoadFrames) {
    // A throw here leaves the running engine's g_current alone, since the destructor of a
    // half-built engine does not run.
    if (g_current) throw std::logic_error("Only one engine may run at a time");
    g_current = this;
    if (config_.seed) Random::InitState(*config_.seed); else Random::InitFromEntropy();
    startClock_ = lastClock_ = std::chrono::steady_clock::now();
    if (config_.paceFramesPerSecond > 0.0f) pacer_.emplace(config_.paceFramesPerSecond);
    SetMainThread();
}

Engine::~Engine() {
    // Everything still loaded is destroyed as at the end of a scene: OnDisable, then OnDestroy.
    sceneManager_.UnloadAll();
    routines_.Clear();
    sceneManager_.Clear();
    destruction_.Clear();
    templates_.clear();
    // The system lists hold bare pointers, some of them to services, so they are emptied before
    // services_ frees its objects.
    systems_.clear();
    for (auto& phase : phaseSystems_) phase.clear();
    services_.Clear();
    ClearMainThread();
    // Cleared last, so that OnDisable and OnDestroy code run by the unloading above can still call
    // Engine::Get().
    g_current = nullptr;
}

Engine& Engine::Get() {
    if (!g_current) throw std::logic_error("No engine is running");
    return *g_current;
}

Engine* Engine::Current() { return g_current; }

void Engine::ReportCallbackError(Component& component, const char* what, const char* error) {
    log::Error(std::string(what) + " of " + component.TypeName() + " on '" + component.name() +
               "' failed: " + error);
}

// --- objects ---

void Engine::AdvanceSceneLoads() { sceneManager_.AdvanceLoads(); }

// A null pointer or an address that holds no live object is ignored. The due time is in scaled
// time: at time 10 a delay of 2.5 gives 12.5, which takes 5 real seconds at a time scale of 0.5. A
// negative delay counts as none.
void Engine::Destroy(GameObject* object, float delay) {
    AssertMainThread("Destroying a scene object");
    if (HoldsAddress(object)) destruction_.Add(*object, time_.time + std::max(0.0f, delay));
}

// Unlike the object version, this reads the component itself, so the pointer must be null or name
// a component still in memory.
void Engine::Destroy(Component* component, float delay) {
    AssertMainThread("Destroying a component");
    if (component && !component->destroyed()) destruction_.Add(*component, time_.time + std::max(0.0f, delay));
}

void Engine::DestroyImmediate(GameObject* object) {
    if (HoldsAddress(object)) destruction_.DestroyImmediate(*object);
}

void Engine::ProcessDestroyQueue() { destruction_.RunDue(time_.time, *this); }

void Engine::OnObjectDeleted(const GameObject* object) {
    AssertMainThread("Deleting a scene object");
    // Queued destroys of this object stay queued and come to nothing: they carry its id.
    live_.erase(object);
    liveIds_.erase(object->instanceId());
}

// Removes the bare pointers to the component from the registry lists, the start queue and the
// destroy entries. The const is cast away because unregistering resets the component's indices.
void Engine::OnComponentDeleted(const Component* component) {
    NoteComponentChange();
    UnregisterComponent(const_cast<Component*>(component));
    destruction_.Forget(component);
}

// Each index stored in the component is its position in the matching list, which lets ClearEntry
// find the slot without a search. An index of -1 means not listed, so a second call does nothing.
void Engine::RegisterComponent(Component* component) {
    if (component->registryIndex_ >= 0) return;
    component->registryIndex_ = static_cast<long>(registry_.size());
    registry_.push_back(component);
    const unsigned steps = component->FrameSteps();
    if (steps & Component::kUpdateStep) {
        component->updateIndex_ = static_cast<long>(updates_.size());
        updates_.push_back(component);
    }
    if (steps & Component::kLateUpdateStep) {
        component->lateUpdateIndex_ = static_cast<long>(lateUpdates_.size());
        lateUpdates_.push_back(component);
    }
}

// The component must be registered first, as its registry index decides its place. With indices 2
// and 7 queued, 5 goes in before 7; queueing 5 again finds itself at that place and returns.
void Engine::QueueStart(Component* component) {
    if (component->started_ || component->registryIndex_ < 0) return;
    const auto place = std::lower_bound(
        startQueue_.begin(), startQueue_.end(), component->registryIndex_,
        [](const Component* c, long index) { return c->registryIndex_ < index; });
    if (place != startQueue_.end() && *place == component) return;
    startQueue_.insert(place, component);
}

void Engine::DropStart(Component* component) {
    // RunStarts takes a component off the queue before marking it started, so there is nothing to
    // look for.
    if (component->started_) return;
    if (auto it = std::find(startQueue_.begin(), startQueue_.end(), component); it != startQueue_.end())
        startQueue_.erase(it);
}

namespace {
// Leaves a hole where the component was listed; CompactRegistry closes the holes.
void ClearEntry(std::vector<Component*>& list, long& index, Component* component) {
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)] == component)
        list[static_cast<size_t>(index)] = nullptr;
    index = -1;
}

// Turns [A, null, C] into [A, C] and changes C's index from 2 to 1. The order stays the same,
// which keeps the start queue sorted. The index member is passed in because it is private to
// Component, and Engine is a friend where this function is not.
void CloseHoles(std::vector<Component*>& list, long Component::*index) {
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i) list[i]->*index = static_cast<long>(i);
}
}  // namespace

void Engine::UnregisterComponent(Component* component) {
    if (component->registryIndex_ < 0) return;
    // Must come before the registry index becomes -1: a queued component with that index would
    // break the order the binary searches rely on.
    DropStart(component);
    ClearEntry(registry_, component->registryIndex_, component);
    ClearEntry(updates_, component->updateIndex_, component);
    ClearEntry(lateUpdates_, component->lateUpdateIndex_, component);
    registryDirty_ = true;
}

// Moves entries, so it must not run while a loop is walking these lists: a component shifted down
// past the loop's position would miss its call.
void Engine::CompactRegistry() {
    if (!registryDirty_) return;
    CloseHoles(registry_, &Component::registryIndex_);
    CloseHoles(updates_, &Component::updateIndex_);
    CloseHoles(lateUpdates_, &Component::lateUpdateIndex_);
    registryDirty_ = false;
}

// --- instantiation ---

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    return Instantiator::Instantiate(original, parent ? parent->scene() : SceneForNewObjects(), parent, nullptr,
                                     nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
    return Instantiator::Instantiate(original, parent ? parent->scene() : SceneForNewObjects(), parent, &position,
                                     &rotation);
}

// Registering a path again frees the earlier template, and pointers that LoadTemplate returned for
// it are then dangling.
void Engine::RegisterTemplate(const std::string& path, std::unique_ptr<GameObject> original) {
    if (!original) return;
    templates_[path] = std::move(original);
}

const GameObject* Engine::LoadTemplate(const std::string& path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second.get();
}

// --- frames ---

void Engine::AdvanceTime() {
    float unscaled = config_.fixedDeltaTime;
    const auto now = std::chrono::steady_clock::now();
    if (unscaled <= 0.0f) {
        unscaled = std::chrono::duration<float>(now - lastClock_).count();
        // With a maximum of 1/3, a stall of 2 seconds counts as 0.333 seconds, and at a time scale
        // of 0.5 deltaTime becomes 0.167. A fixed step is not clamped.
        unscaled = std::clamp(unscaled, 0.0f, config_.maximumDeltaTime);
    }
    lastClock_ = now;
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
}

void Engine::Frame() {
    insideFrame_ = true;
    for (FramePhase phase : kFramePhases) {
        phase_ = phase;
        RunEnginePhase(phase);
        RunSystems(phase);
    }
    // The sleep that holds the loop to its rate comes after the picture is out.
    if (pacer_) pacer_->EndFrame();
    insideFrame_ = false;
}

// The engine's own work of each phase; the systems of the phase follow it.
void Engine::RunEnginePhase(FramePhase phase) {
    switch (phase) {
        case FramePhase::Time: AdvanceTime(); break;
        case FramePhase::MainThreadQueue: mainThreadQueue_->RunPosted(); break;
        case FramePhase::SceneLoading: AdvanceSceneLoads(); break;
        case FramePhase::Start: RunStarts(); break;
        case FramePhase::Update: RunUpdates(); break;
        case FramePhase::Routines: routines_.RunDue(time_); break;
        case FramePhase::LateUpdate: RunLateUpdates(); break;
        case FramePhase::EndOfFrame: routines_.RunEndOfFrame(time_); break;
        case FramePhase::Destruction:
            // Destroying comes first, so that the holes it leaves are closed in the same phase.
            ProcessDestroyQueue();
            CompactRegistry();
            break;
        case FramePhase::Input:
        case FramePhase::Animation:
        case FramePhase::Physics:
        case FramePhase::Cameras:
        case FramePhase::Audio:
        case FramePhase::Render:
        case FramePhase::Present: break;  // the systems' alone
    }
}

void Engine::RunSystems(FramePhase phase) {
    const auto& entries = phaseSystems_[static_cast<size_t>(phase)];
    if (entries.empty()) return;
    // A copy: a system may add or remove systems while it runs. Kept per phase, so that the copy
    // allocates nothing once it has room.
    std::vector<SystemEntry>& running = runningSystems_[static_cast<size_t>(phase)];
    running.assign(entries.begin(), entries.end());
    // A system removed during the pass is still in the copy, so its pointer is looked up in
    // systems_ before it is used. One added during the pass first runs the next time this phase
    // comes round.
    for (const SystemEntry& entry : running)
        if (std::find(systems_.begin(), systems_.end(), entry.system) != systems_.end()) entry.system->RunPhase(phase);
}

void Engine::RunStarts() {
    // In registry order. A Start may enable components: those placed after the one starting now
    // start in this same pass, those before it next frame, as when the whole registry was walked.
    long after = -1;
    // The search starts afresh each round because a Start may change the queue. If the Start at
    // index 3 enables components 1 and 5 while 6 is waiting, 5 and 6 follow in this pass and 1
    // stays queued for the next frame.
    for (;;) {
        const auto next = std::upper_bound(startQueue_.begin(), startQueue_.end(), after,
                                           [](long index, const Component* c) { return index < c->registryIndex_; });
        if (next == startQueue_.end()) break;
        Component* c = *next;
        startQueue_.erase(next);
        after = c->registryIndex_;
        if (!c->enabledState_ || c->started_) continue;
        // Set before the call, so a Start that throws is not repeated and the component still gets
        // its updates.
        c->started_ = true;
        SafeCall(*c, "Start", [c] { c->Start(); });
    }
}

void Engine::RunUpdates() {
    // Components that arrive during Update start (and update) next frame.
    const size_t updateCount = updates_.size();
    // Goes by index because an Update may wake components, and the append can reallocate the list.
    // The state is read just before each call, so a component switched off by an earlier Update is
    // skipped in this same frame.
    for (size_t i = 0; i < updateCount && i < updates_.size(); ++i) {
        Component* c = updates_[i];
        if (c && c->enabledState_ && c->started_) SafeCall(*c, "Update", [c] { c->Update(); });
    }
}

void Engine::RunLateUpdates() {
    const size_t lateCount = lateUpdates_.size();
    for (size_t i = 0; i < lateCount && i < lateUpdates_.size(); ++i) {
        Component* c = lateUpdates_[i];
        if (c && c->enabledState_ && c->started_) SafeCall(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
}

void Engine::Run(long maxFrames) {
    long frames = 0;
    // Quit is noticed only between frames, so the frame that asks for it runs to its end. A limit
    // of 0 runs nothing.
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
        Frame();
        ++frames;
    }
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    log::Info(paused ? "Application paused" : "Application resumed");
    // Walks the whole registry, so awake components that are disabled hear it too. The size is
    // read each round, which includes components woken by a handler.
    for (size_t i = 0; i < registry_.size(); ++i)
        if (Component* c = registry_[i]; c && c->awoken_)
            SafeCall(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::AddSystem(FrameSystem* system) {
    if (!system || std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
    systems_.push_back(system);
    for (const PhaseSlot& slot : system->Phases()) {
        auto& entries = phaseSystems_[static_cast<size_t>(slot.phase)];
        // upper_bound places the newcomer after entries of equal order: with orders 0, 0 and 10,
        // another 0 becomes the third.
        const auto place = std::upper_bound(entries.begin(), entries.end(), slot.order,
                                            [](int order, const SystemEntry& entry) { return order < entry.order; });
        entries.insert(place, {system, slot.order});
    }
}

void Engine::RemoveSystem(FrameSystem* system) {
    // This removal also stops a pass already under way, because RunSystems checks systems_ before
    // each call. The system itself is not freed.
    std::erase(systems_, system);
    for (auto& entries : phaseSystems_)
        std::erase_if(entries, [system](const SystemEntry& entry) { return entry.system == system; });
}

// --- Time ---

float Time::time() { return static_cast<float>(Engine::Get().time().time); }
float Time::deltaTime() { return Engine::Get().time().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(Engine::Get().time().unscaledTime); }
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
// A negative scale becomes 0, which stops scaled time, and with it delayed destroys, while
// unscaled time runs on.
void Time::SetTimeScale(float scale) { Engine::Get().time().timeScale = std::max(0.0f, scale); }
long Time::frameCount() { return Engine::Get().time().frameCount; }
double Time::realtimeSinceStartup() {
    static const auto processStart = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - processStart).count();
}

}  // namespace engine
