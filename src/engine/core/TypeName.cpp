#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Drop template arguments' namespaces too would be overkill; strip the outer qualification only.
    const auto angle = name.find('<');
    const auto colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace engine
