#pragma once
// Readable class names for log texts ("GameController not found on Player"). The one place that
// turns the compiler's mangled type names into readable ones.
#include <string>
#include <typeinfo>

namespace engine {

// The readable, fully qualified form of a mangled type name ("rampion::GameController"); the
// name as given when it cannot be demangled.
std::string Demangle(const char* mangledName);

// The unqualified class name of a type_info: "rampion::GameController" -> "GameController".
std::string ClassNameOf(const std::type_info& type);

template <typename T>
std::string TypeName() {
    return ClassNameOf(typeid(T));
}

}  // namespace engine
