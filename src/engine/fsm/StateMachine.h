#pragma once
// Named state machines attached to scene objects: the runners', opponents' and obstacles'
// behaviour is described as states with enter, update and exit actions and transitions on named
// events ("Stick Moved", "Corvandel/Obstacle Events/NPC Collided"). Game code talks to a machine
// only through its name, its events and its named variables, so the machines themselves can be
// built by whoever makes the object template.
//
//   auto* fsm = runner->AddComponent<engine::StateMachine>("Player Input Controller");
//   fsm->AddVector3("Player Position");
//   fsm->AddState("Running").On("Jump Button Pressed", "Jumping");
//   fsm->AddState("Jumping")
//       .OnEnter([](engine::StateMachine& m) { ... })
//       .OnUpdate([](engine::StateMachine& m) { if (m.activeStateTime() > 0.8f) m.SendEvent("Landed"); })
//       .On("Landed", "Running");
//
// The start state (the first added, unless SetStartState names another) is entered when the
// component starts, or earlier if an event arrives first. An event names a transition of the
// active state, or failing that a global transition; an event that neither knows is ignored, as
// is every event while the component is disabled or its object inactive. Events sent from inside
// an action are queued and handled once the running transition is complete, in the order sent.
//
// Trigger contacts of the machine's object (and, on a body's root, of the body's colliders) become
// events through a table set up with AddTriggerEvent:
//
//   fsm->AddTriggerEvent(engine::FsmTrigger::Enter, "Obstacle", "Obstacle Hit", "Obstacle");
//   fsm->AddState("Stumbling").OnEnter([](engine::StateMachine& m) { ... m.GetObject("Obstacle") ... });
//
// A machine with `restartOnEnable` begins again each time it is switched back on: switching it
// off leaves the active state (its exit action runs; not when the object is being destroyed), and
// switching it on puts every variable back to its declared value, also one written meanwhile, and
// enters the start state. Without it, a machine that is switched off keeps its state and
// variables and carries on where it stood.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/fsm/FsmVariables.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

class StateMachine;

using FsmAction = std::function<void(StateMachine&)>;

enum class FsmTrigger { Enter, Exit };

class FsmState {
public:
    explicit FsmState(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Builder calls; each returns this state for chaining. A second call replaces the action.
    FsmState& OnEnter(FsmAction action);
    FsmState& OnUpdate(FsmAction action);
    FsmState& OnExit(FsmAction action);
    // On `event`, leave for the state named `target` (the same state re-enters it).
    FsmState& On(std::string event, std::string target);

    // The target of this state's transition on `event`, if it has one.
    const std::string* TransitionFor(std::string_view event) const;

private:
    friend class StateMachine;
    std::string name_;
    FsmAction enter_;
    FsmAction update_;
    FsmAction exit_;
    std::vector<std::pair<std::string, std::string>> transitions_;
};

class StateMachine : public ComponentOf<StateMachine> {
public:
    StateMachine() = default;
    explicit StateMachine(std::string fsmName) : fsmName_(std::move(fsmName)) {}
    // A copy takes the definition, the trigger table, `restartOnEnable` and the variables (their
    // current and declared values), but not the running state: it starts afresh in its start state.
    StateMachine(const StateMachine& other);
    StateMachine& operator=(const StateMachine& other);

    const std::string& FsmName() const { return fsmName_; }
    void SetFsmName(std::string name) { fsmName_ = std::move(name); }

    // --- definition ---
    // A new state, or the existing one of that name. The reference stays valid while the machine
    // lives.
    FsmState& AddState(const std::string& name);
    FsmState* FindState(std::string_view name);
    const FsmState* FindState(std::string_view name) const;
    // On `event`, from whichever state is active when that state has no transition of its own.
    void AddGlobalTransition(std::string event, std::string target);
    void SetStartState(std::string name) { startState_ = std::move(name); }
    const std::string& startState() const;
    // On a trigger contact of this kind with an object tagged `tag` (any object when the tag is
    // empty): store the other collider's object in the object variable `storeObject` (declared
    // here when missing; nothing is stored when the name is empty), then send `event`. Every
    // matching entry acts, in the order added. Contacts are ignored while the machine is switched
    // off, like events.
    void AddTriggerEvent(FsmTrigger trigger, std::string tag, std::string event, std::string storeObject = {});

    // Restart from the start state, with the variables' declared values, whenever the machine is
    // switched back on (its object re-activated or the component re-enabled).
    bool restartOnEnable = false;

    // --- running ---
    // True when the event caused a transition (or was queued behind the running one).
    bool SendEvent(std::string_view event);
    // The active state's name; empty before the machine has started.
    const std::string& ActiveStateName() const;
    bool hasStarted() const { return active_ != nullptr; }
    // Engine seconds since the active state was entered.
    float activeStateTime() const;

    // --- variables ---
    // Declares a variable with its initial value; declaring a name again replaces it.
    void AddVector3(const std::string& name, const glm::vec3& value = glm::vec3(0.0f));
    void AddFloat(const std::string& name, float value = 0.0f);
    void AddBool(const std::string& name, bool value = false);
    void AddInt(const std::string& name, int value = 0);
    void AddString(const std::string& name, std::string value = {});
    void AddObject(const std::string& name, GameObject* value = nullptr);
    bool HasVariable(std::string_view name) const;
    std::optional<FsmVariableKind> VariableKind(std::string_view name) const;
    // A missing variable, or one of another kind, is an error in the log: setters return false and
    // change nothing, getters return zero, false, an empty string or null.
    bool SetVector3(std::string_view name, const glm::vec3& value);
    bool SetFloat(std::string_view name, float value);
    bool SetBool(std::string_view name, bool value);
    bool SetInt(std::string_view name, int value);
    bool SetString(std::string_view name, std::string value);
    bool SetObject(std::string_view name, GameObject* value);
    glm::vec3 GetVector3(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    int GetInt(std::string_view name) const;
    std::string GetString(std::string_view name) const;
    // Null when unset or when the object has been destroyed since.
    GameObject* GetObject(std::string_view name) const;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void RemapReferences(const InstanceMap& map) override;

    // "State machine '<name>' on '<object>'", as the log names this machine.
    std::string Describe() const;

    // The component of type T on the machine's object (InChildren: the first in the object's tree,
    // inactive ones included), as GetComponent finds it. Actions that run every frame ask for the
    // same neighbours again and again, so the answer is kept and looked up again only once a
    // component was added or destroyed or an object moved (Engine::structureChanges()).
    template <typename T>
    T* CachedComponent() {
        return static_cast<T*>(Cached(&LookupKey<T>, false, [](const GameObject& o, bool) -> Component* {
            return o.GetComponent<T>();
        }));
    }
    template <typename T>
    T* CachedComponentInChildren() {
        return static_cast<T*>(Cached(&LookupKey<T>, true, [](const GameObject& o, bool) -> Component* {
            return o.GetComponentInChildren<T>(true);
        }));
    }

private:
    template <typename T>
    static constexpr char LookupKey = 0;
    struct KeptLookup {
        const void* key = nullptr;
        bool children = false;
        uint64_t at = 0;
        Component* found = nullptr;
    };
    Component* Cached(const void* key, bool children, Component* (*find)(const GameObject&, bool));

    struct TriggerEvent {
        FsmTrigger trigger;
        std::string tag;
        std::string event;
        std::string storeObject;
    };

    void EnsureStarted();
    // Leaves the active state (running its exit action) and forgets the running state.
    void Stop();
    void HandleContact(FsmTrigger trigger, Collider& other);
    void Enter(FsmState& state);
    // Handles one event against the active state; false when nothing knows it.
    bool Dispatch(std::string_view event);
    void Drain();
    template <typename V>
    bool Set(std::string_view name, FsmVariableKind kind, V value);
    template <typename V>
    const V* Get(std::string_view name, FsmVariableKind kind) const;
    void ReportMissing(std::string_view name, FsmVariableKind kind) const;
    void ReportMismatch(std::string_view name, FsmVariableKind actual, FsmVariableKind asked) const;

    std::string fsmName_;
    std::deque<FsmState> states_;  // a deque keeps references to states stable as states are added
    std::vector<std::pair<std::string, std::string>> globalTransitions_;
    std::string startState_;
    FsmVariables variables_;
    std::vector<TriggerEvent> triggerEvents_;

    // Running state, never copied.
    FsmState* active_ = nullptr;
    double enteredAt_ = 0.0;
    bool inTransition_ = false;
    std::deque<std::string> pendingEvents_;
    std::vector<KeptLookup> lookups_;
    bool restartPending_ = false;  // switched off with `restartOnEnable`: begin again when switched on
};

}  // namespace engine
