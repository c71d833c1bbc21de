#include "engine/fsm/StateMachine.h"

#include "engine/core/Log.h"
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

const char* FsmVariableKindName(FsmVariableKind kind) {
    switch (kind) {
        case FsmVariableKind::Vector3: return "vector3";
        case FsmVariableKind::Float: return "float";
        case FsmVariableKind::Bool: return "bool";
    }
    return "unknown";
}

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

StateMachine::StateMachine(const StateMachine& other)
    : ComponentOf<StateMachine>(other),
      fsmName_(other.fsmName_),
      states_(other.states_),
      globalTransitions_(other.globalTransitions_),
      startState_(other.startState_),
      variables_(other.variables_) {}

StateMachine& StateMachine::operator=(const StateMachine& other) {
    if (this == &other) return *this;
    ComponentOf<StateMachine>::operator=(other);
    fsmName_ = other.fsmName_;
    states_ = other.states_;
    globalTransitions_ = other.globalTransitions_;
    startState_ = other.startState_;
    variables_ = other.variables_;
    // The old active state is gone with the old states; the copy begins again at its start.
    active_ = nullptr;
    enteredAt_ = 0.0;
    inTransition_ = false;
    pendingEvents_.clear();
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

const std::string& StateMachine::startState() const {
    if (!startState_.empty() || states_.empty()) return startState_;
    return states_.front().name();
}

// --- running ---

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
    Enter(*next);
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

const std::string& StateMachine::ActiveStateName() const {
    static const std::string none;
    return active_ ? active_->name() : none;
}

float StateMachine::activeStateTime() const { return active_ ? static_cast<float>(Now() - enteredAt_) : 0.0f; }

// --- variables ---

void StateMachine::AddVector3(const std::string& name, const glm::vec3& value) { variables_[name] = value; }
void StateMachine::AddFloat(const std::string& name, float value) { variables_[name] = value; }
void StateMachine::AddBool(const std::string& name, bool value) { variables_[name] = value; }

bool StateMachine::HasVariable(std::string_view name) const { return variables_.find(name) != variables_.end(); }

std::optional<FsmVariableKind> StateMachine::VariableKind(std::string_view name) const {
    auto it = variables_.find(name);
    if (it == variables_.end()) return std::nullopt;
    return static_cast<FsmVariableKind>(it->second.index());
}

template <typename V>
bool StateMachine::Set(std::string_view name, FsmVariableKind kind, const V& value) {
    auto it = variables_.find(name);
    if (it == variables_.end()) {
        log::Error(Describe() + " has no " + FsmVariableKindName(kind) + " variable '" + std::string(name) + "'");
        return false;
    }
    if (!std::holds_alternative<V>(it->second)) {
        log::Error("Variable '" + std::string(name) + "' of " + Describe() + " is a " +
                   FsmVariableKindName(static_cast<FsmVariableKind>(it->second.index())) + ", not a " +
                   FsmVariableKindName(kind));
        return false;
    }
    it->second = value;
    return true;
}

template <typename V>
V StateMachine::Get(std::string_view name, FsmVariableKind kind) const {
    auto it = variables_.find(name);
    if (it == variables_.end()) {
        log::Error(Describe() + " has no " + FsmVariableKindName(kind) + " variable '" + std::string(name) + "'");
        return V{};
    }
    if (!std::holds_alternative<V>(it->second)) {
        log::Error("Variable '" + std::string(name) + "' of " + Describe() + " is a " +
                   FsmVariableKindName(static_cast<FsmVariableKind>(it->second.index())) + ", not a " +
                   FsmVariableKindName(kind));
        return V{};
    }
    return std::get<V>(it->second);
}

bool StateMachine::SetVector3(std::string_view name, const glm::vec3& value) {
    return Set(name, FsmVariableKind::Vector3, value);
}
bool StateMachine::SetFloat(std::string_view name, float value) { return Set(name, FsmVariableKind::Float, value); }
bool StateMachine::SetBool(std::string_view name, bool value) { return Set(name, FsmVariableKind::Bool, value); }

glm::vec3 StateMachine::GetVector3(std::string_view name) const {
    return Get<glm::vec3>(name, FsmVariableKind::Vector3);
}
float StateMachine::GetFloat(std::string_view name) const { return Get<float>(name, FsmVariableKind::Float); }
bool StateMachine::GetBool(std::string_view name) const { return Get<bool>(name, FsmVariableKind::Bool); }

}  // namespace engine
