/*
 * Stores each variable's current value beside its initial one, so that a reset is a plain copy
 * between the two. Lookups return a pointer into the map, or null for an unknown name. After a
 * template is copied, a separate pass redirects object references in both values.
 */
#include "engine/fsm/FsmVariables.h"

#include "engine/scene/Engine.h"

namespace engine {

const char* FsmVariableKindName(FsmVariableKind kind) {
    switch (kind) {
        case FsmVariableKind::Vector3: return "vector3";
        case FsmVariableKind::Float: return "float";
        case FsmVariableKind::Bool: return "bool";
        case FsmVariableKind::Int: return "int";
        case FsmVariableKind::String: return "string";
        case FsmVariableKind::Object: return "object";
    }
    return "unknown";
}

std::string FsmVariableKindWithArticle(FsmVariableKind kind) {
    const bool vowel = kind == FsmVariableKind::Int || kind == FsmVariableKind::Object;
    return std::string(vowel ? "an " : "a ") + FsmVariableKindName(kind);
}

void FsmVariables::Declare(const std::string& name, FsmValue initial) {
    Variable& variable = variables_[name];
    // Copied before the next line moves `initial` away.
    variable.value = initial;
    variable.initial = std::move(initial);
}

FsmVariables::Variable* FsmVariables::Find(std::string_view name) {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

const FsmVariables::Variable* FsmVariables::Find(std::string_view name) const {
    auto it = variables_.find(name);
    return it == variables_.end() ? nullptr : &it->second;
}

void FsmVariables::ResetToInitialValues() {
    for (auto& [name, variable] : variables_) variable.value = variable.initial;
}

void FsmVariables::RemapObjects(const InstanceMap& map) {
    auto remap = [&map](FsmValue& value) {
        auto* ref = std::get_if<WeakRef>(&value);
        if (!ref) return;
        // Only a live object can be looked up; a reference to a destroyed one stays as it is.
        if (GameObject* original = ref->Get(); original && map.Remap(original) != original)
            *ref = WeakRef(map.Remap(original));
    };
    for (auto& [name, variable] : variables_) {
        remap(variable.value);
        // Without this, ResetToInitialValues would bring back a reference into the template's
        // hierarchy.
        remap(variable.initial);
    }
}

}  // namespace engine
