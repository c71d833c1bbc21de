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
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class StateMachine;

using FsmAction = std::function<void(StateMachine&)>;

enum class FsmVariableKind { Vector3, Float, Bool };
const char* FsmVariableKindName(FsmVariableKind kind);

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
    // A copy takes the definition and the variables' current values, but not the running state:
    // it starts afresh in its start state.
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
    bool HasVariable(std::string_view name) const;
    std::optional<FsmVariableKind> VariableKind(std::string_view name) const;
    // A missing variable, or one of another kind, is an error in the log: setters return false and
    // change nothing, getters return zero or false.
    bool SetVector3(std::string_view name, const glm::vec3& value);
    bool SetFloat(std::string_view name, float value);
    bool SetBool(std::string_view name, bool value);
    glm::vec3 GetVector3(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    void Start() override;
    void Update() override;

private:
    // Alternatives in the order of FsmVariableKind, so that index() is the kind.
    using Value = std::variant<glm::vec3, float, bool>;

    void EnsureStarted();
    void Enter(FsmState& state);
    // Handles one event against the active state; false when nothing knows it.
    bool Dispatch(std::string_view event);
    void Drain();
    template <typename V>
    bool Set(std::string_view name, FsmVariableKind kind, const V& value);
    template <typename V>
    V Get(std::string_view name, FsmVariableKind kind) const;
    std::string Describe() const;

    std::string fsmName_;
    std::deque<FsmState> states_;  // a deque keeps references to states stable as states are added
    std::vector<std::pair<std::string, std::string>> globalTransitions_;
    std::string startState_;
    std::map<std::string, Value, std::less<>> variables_;

    // Running state, never copied.
    FsmState* active_ = nullptr;
    double enteredAt_ = 0.0;
    bool inTransition_ = false;
    std::deque<std::string> pendingEvents_;
};

}  // namespace engine
