#include "engine/fsm/StateMachine.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
// Enter actions that keep sending events to each other would otherwise never return.
constexpr int kMaxChainedEvents = 64;

double Now() {
    Engine* engine = Engine::Current();
    return engine ? engine->time().time : 0.0;
}
}  // namespace

// --- FsmState ---

FsmState& FsmState::OnEnter(FsmAction action) {
    enter_ = std::move(action);
    return *this;
}

FsmState& FsmState::OnUpdate(FsmAction action) {
    update_ = std::move(action);
    return *this;
}

FsmState& FsmState::OnExit(FsmAction action) {
    exit_ = std::move(action);
    return *this;
}

FsmState& FsmState::On(std::string event, std::string target) {
    for (auto& transition : transitions_)
        if (transition.first == event) {
            transition.second = std::move(target);
            return *this;
        }
    transitions_.emplace_back(std::move(event), std::move(target));
    return *this;
}

const std::string* FsmState::TransitionFor(std::string_view event) const {
    for (auto& transition : transitions_)
        if (transition.first == event) return &transition.second;
    return nullptr;
}

// --- StateMachine: copies ---

void StateMachine::RemapReferences(const InstanceMap& map) { variables_.RemapObjects(map); }

StateMachine::StateMachine(const StateMachine& other)
    : ComponentOf<StateMachine>(other),
      fsmName_(other.fsmName_),
      states_(other.states_),
      globalTransitions_(other.globalTransitions_),
      startState_(other.startState_),
      variables_(other.variables_),
      triggerEvents_(other.triggerEvents_) {
    restartOnEnable = other.restartOnEnable;
}

StateMachine& StateMachine::operator=(const StateMachine& other) {
    if (this == &other) return *this;
    ComponentOf<StateMachine>::operator=(other);
    fsmName_ = other.fsmName_;
    states_ = other.states_;
    globalTransitions_ = other.globalTransitions_;
    startState_ = other.startState_;
    variables_ = other.variables_;
    triggerEvents_ = other.triggerEvents_;
    restartOnEnable = other.restartOnEnable;
    // The old active state is gone with the old states; the copy begins again at its start.
    active_ = nullptr;
    enteredAt_ = 0.0;
    inTransition_ = false;
    pendingEvents_.clear();
    restartPending_ = false;
    lookups_.clear();
    if (started() && isActiveAndEnabled()) EnsureStarted();
    return *this;
}

// --- definition ---

FsmState& StateMachine::AddState(const std::string& name) {
    if (FsmState* existing = FindState(name)) return *existing;
    return states_.emplace_back(name);
}

FsmState* StateMachine::FindState(std::string_view name) {
    for (auto& state : states_)
        if (state.name() == name) return &state;
    return nullptr;
}

const FsmState* StateMachine::FindState(std::string_view name) const {
    for (auto& state : states_)
        if (state.name() == name) return &state;
    return nullptr;
}

void StateMachine::AddGlobalTransition(std::string event, std::string target) {
    for (auto& transition : globalTransitions_)
        if (transition.first == event) {
            transition.second = std::move(target);
            return;
        }
    globalTransitions_.emplace_back(std::move(event), std::move(target));
}

void StateMachine::AddTriggerEvent(FsmTrigger trigger, std::string tag, std::string event, std::string storeObject) {
    if (!storeObject.empty()) {
        if (!HasVariable(storeObject))
            AddObject(storeObject);
        else if (VariableKind(storeObject) != FsmVariableKind::Object)
            // The entry is kept, for its event still matters; each contact reports the mismatch again.
            ReportMismatch(storeObject, *VariableKind(storeObject), FsmVariableKind::Object);
    }
    triggerEvents_.push_back({trigger, std::move(tag), std::move(event), std::move(storeObject)});
}

const std::string& StateMachine::startState() const {
    if (!startState_.empty() || states_.empty()) return startState_;
    return states_.front().name();
}

// --- running ---

Component* StateMachine::Cached(const void* key, bool children, Component* (*find)(const GameObject&, bool)) {
    const GameObject* object = gameObject();
    if (object == nullptr) return nullptr;
    const Engine* engine = Engine::Current();
    if (engine == nullptr) return find(*object, children);
    const uint64_t now = engine->structureChanges();
    for (KeptLookup& kept : lookups_) {
        if (kept.key != key || kept.children != children) continue;
        if (kept.at != now) {
            kept.found = find(*object, children);
            kept.at = now;
        }
        return kept.found;
    }
    lookups_.push_back({key, children, now, find(*object, children)});
    return lookups_.back().found;
}

std::string StateMachine::Describe() const { return "State machine '" + fsmName_ + "' on '" + name() + "'"; }

void StateMachine::Start() {
    if (states_.empty()) {
        log::Warning(Describe() + " has no states");
        return;
    }
    EnsureStarted();
}

void StateMachine::Update() {
    if (active_ && active_->update_) active_->update_(*this);
}

void StateMachine::OnEnable() {
    if (!restartPending_) return;
    restartPending_ = false;
    variables_.ResetToInitialValues();
    // Before its first frame the machine is entered by Start. Switched back on from inside one of
    // its own actions, it waits for the next event rather than entering a state inside another.
    if (started() && !inTransition_) EnsureStarted();
}

void StateMachine::OnDisable() {
    // Going away with its object is no pause: nothing will restart, so nothing is left either,
    // just as for a machine that does not restart.
    if (!restartOnEnable || (gameObject() && gameObject()->destroyQueued())) return;
    restartPending_ = true;
    Stop();
}

void StateMachine::Stop() {
    FsmState* leaving = active_;
    active_ = nullptr;
    enteredAt_ = 0.0;
    pendingEvents_.clear();
    // Switched off in the middle of a transition, the state is already being left or entered; its
    // exit action would run inside its own enter action.
    if (!leaving || inTransition_ || !leaving->exit_) return;
    inTransition_ = true;
    leaving->exit_(*this);  // events it sends are not heard: the machine is already switched off
    inTransition_ = false;
}

void StateMachine::EnsureStarted() {
    if (active_ || states_.empty()) return;
    FsmState* start = FindState(startState());
    if (!start) {
        log::Error(Describe() + " has no start state '" + startState() + "'");
        return;
    }
    inTransition_ = true;
    Enter(*start);
    inTransition_ = false;
    Drain();
}

void StateMachine::Enter(FsmState& state) {
    active_ = &state;
    enteredAt_ = Now();
    if (state.enter_) state.enter_(*this);
}

bool StateMachine::SendEvent(std::string_view event) {
    if (!isActiveAndEnabled()) return false;
    if (inTransition_) {
        pendingEvents_.emplace_back(event);
        return true;
    }
    EnsureStarted();
    if (!active_) return false;
    const bool handled = Dispatch(event);
    Drain();
    return handled;
}

bool StateMachine::Dispatch(std::string_view event) {
    const std::string* target = active_->TransitionFor(event);
    if (!target)
        for (auto& transition : globalTransitions_)
            if (transition.first == event) {
                target = &transition.second;
                break;
            }
    if (!target) return false;
    FsmState* next = FindState(*target);
    if (!next) {
        log::Error(Describe() + " has no state '" + *target + "' (event '" + std::string(event) + "' in state '" +
                   active_->name() + "')");
        return false;
    }
    inTransition_ = true;
    if (active_->exit_) active_->exit_(*this);
    // An exit action that switches a restarting machine off has stopped it: nothing to enter.
    if (active_) Enter(*next);
    inTransition_ = false;
    return true;
}

void StateMachine::Drain() {
    int handled = 0;
    while (!pendingEvents_.empty()) {
        if (!isActiveAndEnabled() || !active_) {
            pendingEvents_.clear();
            return;
        }
        if (++handled > kMaxChainedEvents) {
            log::Error(Describe() + " sent more than " + std::to_string(kMaxChainedEvents) +
                       " events in a row from its actions; the rest were dropped in state '" + active_->name() + "'");
            pendingEvents_.clear();
            return;
        }
        const std::string event = std::move(pendingEvents_.front());
        pendingEvents_.pop_front();
        Dispatch(event);
    }
}

// --- trigger contacts ---

void StateMachine::OnTriggerEnter(Collider& other) { HandleContact(FsmTrigger::Enter, other); }
void StateMachine::OnTriggerExit(Collider& other) { HandleContact(FsmTrigger::Exit, other); }

void StateMachine::HandleContact(FsmTrigger trigger, Collider& other) {
    GameObject* object = other.gameObject();
    // Index loop over copies: the actions these events run may add entries to the table.
    for (size_t i = 0; i < triggerEvents_.size(); ++i) {
        // An action may also have switched the machine off; then the rest is not heard either.
        if (!isActiveAndEnabled() || !object) return;
        if (triggerEvents_[i].trigger != trigger) continue;
        const TriggerEvent entry = triggerEvents_[i];
        if (!entry.tag.empty() && !object->CompareTag(entry.tag)) continue;
        if (!entry.storeObject.empty()) SetObject(entry.storeObject, object);
        SendEvent(entry.event);
    }
}

const std::string& StateMachine::ActiveStateName() const {
    static const std::string none;
    return active_ ? active_->name() : none;
}

float StateMachine::activeStateTime() const { return active_ ? static_cast<float>(Now() - enteredAt_) : 0.0f; }

}  // namespace engine
