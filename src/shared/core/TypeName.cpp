/*
 * Turns mangled type names into readable ones with the C++ ABI's demangler and cuts off the
 * namespaces for log texts.
 */
#include "shared/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string Demangle(const char* mangledName) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                     std::free);
    return (status == 0 && demangled) ? std::string(demangled.get()) : std::string(mangledName);
}

std::string ClassNameOf(const std::type_info& type) {
    std::string name = Demangle(type.name());
    // Only the outer qualification goes; template arguments keep their namespaces.
    const auto angle = name.find('<');
    // Searching backwards from the '<' turns a::Box<b::Item> into Box<b::Item>.
    const auto colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace engine
