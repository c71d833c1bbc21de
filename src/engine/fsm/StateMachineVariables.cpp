// The typed access to a state machine's named variables. A machine is scene data made by whoever
// builds the template, and game code reaches its variables by name only: a misspelt name or a
// wrong kind is a scene fault to report, never a reason to stop the game.
#include "engine/core/Log.h"
#include "engine/fsm/StateMachine.h"

namespace engine {

// The Add functions hand over a typed value with no kind argument; the type stored here is what
// Set and Get later compare against, so each one must store the exact type its setter and getter
// name.
void StateMachine::AddVector3(const std::string& name, const glm::vec3& value) { variables_.Declare(name, value); }
void StateMachine::AddFloat(const std::string& name, float value) { variables_.Declare(name, value); }
void StateMachine::AddBool(const std::string& name, bool value) { variables_.Declare(name, value); }
void StateMachine::AddInt(const std::string& name, int value) { variables_.Declare(name, value); }
void StateMachine::AddString(const std::string& name, std::string value) {
    variables_.Declare(name, std::move(value));
}
// Wrapped in a WeakRef because that is the type SetObject and GetObject look for.
void StateMachine::AddObject(const std::string& name, GameObject* value) { variables_.Declare(name, WeakRef(value)); }

// Logs nothing, unlike the getters, so this is the way to probe for a variable that may be absent.
bool StateMachine::HasVariable(std::string_view name) const { return variables_.Find(name) != nullptr; }

// An absent name gives nullopt without a log line. The kind is derived from the value held now,
// not from a separate record.
std::optional<FsmVariableKind> StateMachine::VariableKind(std::string_view name) const {
    const FsmVariables::Variable* variable = variables_.Find(name);
    if (!variable) return std::nullopt;
    return KindOf(variable->value);
}

void StateMachine::ReportMissing(std::string_view name, FsmVariableKind kind) const {
    log::Error(Describe() + " has no " + FsmVariableKindName(kind) + " variable '" + std::string(name) + "'");
}

void StateMachine::ReportMismatch(std::string_view name, FsmVariableKind actual, FsmVariableKind asked) const {
    log::Error("Variable '" + std::string(name) + "' of " + Describe() + " is " + FsmVariableKindWithArticle(actual) +
               ", not " + FsmVariableKindWithArticle(asked));
}

// V is deduced from the argument and alone decides whether the write is allowed; `kind` only feeds
// the log messages, so each caller must pass the kind that matches V. On either failure the
// variable is left untouched and the caller gets false.
template <typename V>
bool StateMachine::Set(std::string_view name, FsmVariableKind kind, V value) {
    FsmVariables::Variable* variable = variables_.Find(name);
    if (!variable) {
        ReportMissing(name, kind);
        return false;
    }
    // This must come before the assignment: assigning another type to a variant switches its
    // alternative, which would quietly change the variable's kind. Nothing is converted, so
    // SetInt("speed", 3) on a float variable is refused and the float stays as it was.
    if (!std::holds_alternative<V>(variable->value)) {
        ReportMismatch(name, KindOf(variable->value), kind);
        return false;
    }
    variable->value = std::move(value);
    return true;
}

// V can't be deduced here, so callers name it. The result points into the stored variable, and the
// getters copy from it at once. Null means the failure has already been logged, so callers just
// fall back to a default.
template <typename V>
const V* StateMachine::Get(std::string_view name, FsmVariableKind kind) const {
    const FsmVariables::Variable* variable = variables_.Find(name);
    if (!variable) {
        ReportMissing(name, kind);
        return nullptr;
    }
    // std::get_if answers null for another alternative where std::get would throw, which keeps a
    // wrong kind a logged fault.
    const V* value = std::get_if<V>(&variable->value);
    if (!value) ReportMismatch(name, KindOf(variable->value), kind);
    return value;
}

bool StateMachine::SetVector3(std::string_view name, const glm::vec3& value) {
    return Set(name, FsmVariableKind::Vector3, value);
}
bool StateMachine::SetFloat(std::string_view name, float value) { return Set(name, FsmVariableKind::Float, value); }
bool StateMachine::SetBool(std::string_view name, bool value) { return Set(name, FsmVariableKind::Bool, value); }
bool StateMachine::SetInt(std::string_view name, int value) { return Set(name, FsmVariableKind::Int, value); }
bool StateMachine::SetString(std::string_view name, std::string value) {
    return Set(name, FsmVariableKind::String, std::move(value));
}
bool StateMachine::SetObject(std::string_view name, GameObject* value) {
    return Set(name, FsmVariableKind::Object, WeakRef(value));
}

// A failed lookup gives the zero vector, the same as a stored zero; callers who must tell them
// apart can ask VariableKind first. The other getters fall back in the same way.
glm::vec3 StateMachine::GetVector3(std::string_view name) const {
    const auto* value = Get<glm::vec3>(name, FsmVariableKind::Vector3);
    return value ? *value : glm::vec3(0.0f);
}
float StateMachine::GetFloat(std::string_view name) const {
    const auto* value = Get<float>(name, FsmVariableKind::Float);
    return value ? *value : 0.0f;
}
bool StateMachine::GetBool(std::string_view name) const {
    const auto* value = Get<bool>(name, FsmVariableKind::Bool);
    return value && *value;
}
int StateMachine::GetInt(std::string_view name) const {
    const auto* value = Get<int>(name, FsmVariableKind::Int);
    return value ? *value : 0;
}
// Returns a copy, so the result stays valid when the variable is set again.
std::string StateMachine::GetString(std::string_view name) const {
    const auto* value = Get<std::string>(name, FsmVariableKind::String);
    return value ? *value : std::string();
}
// Null after a failed lookup comes with a log line; whatever the WeakRef itself yields is passed
// on without one.
GameObject* StateMachine::GetObject(std::string_view name) const {
    const auto* value = Get<WeakRef>(name, FsmVariableKind::Object);
    return value ? value->Get() : nullptr;
}

}  // namespace engine
