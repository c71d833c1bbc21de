#pragma once
// The named variables of a state machine: each has a kind fixed when it is declared, a current
// value and the initial value it was declared with, so that a machine that restarts can put them
// back. An object variable holds a weak reference: once its object is destroyed it reads as null
// instead of pointing at freed memory.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include <glm/vec3.hpp>

#include "engine/scene/WeakRef.h"

namespace engine {

class InstanceMap;

// In the order of FsmValue's alternatives, so that a value's index() is its kind.
enum class FsmVariableKind { Vector3, Float, Bool, Int, String, Object };
const char* FsmVariableKindName(FsmVariableKind kind);
// The kind's name with its article ("a float", "an int"), as error messages say it.
std::string FsmVariableKindWithArticle(FsmVariableKind kind);

using FsmValue = std::variant<glm::vec3, float, bool, int, std::string, WeakRef>;

inline FsmVariableKind KindOf(const FsmValue& value) { return static_cast<FsmVariableKind>(value.index()); }

class FsmVariables {
public:
    struct Variable {
        FsmValue value;
        FsmValue initial;
    };

    // Declares `name` with its initial value (also its current value); declaring again replaces it.
    void Declare(const std::string& name, FsmValue initial);
    Variable* Find(std::string_view name);
    const Variable* Find(std::string_view name) const;

    // Every variable back to the value it was declared with.
    void ResetToInitialValues();
    // After a template was copied: object variables that point into the template's hierarchy
    // point at the matching objects of the copy instead.
    void RemapObjects(const InstanceMap& map);

private:
    std::map<std::string, Variable, std::less<>> variables_;
};

}  // namespace engine
