#pragma once
// Readable class names for log texts ("GameController not found on Player").
#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of a type_info: "rampion::GameController" -> "GameController".
std::string ClassNameOf(const std::type_info& type);

template <typename T>
std::string TypeName() {
    return ClassNameOf(typeid(T));
}

}  // namespace engine
