/*
 * Makes runtime type names readable for error texts and default class names.
 */
#include "shared/persistence/SaveInterfaces.h"

#include "shared/core/TypeName.h"

namespace rampion::save_detail {

std::string TypeName(const std::type_info& type) { return engine::Demangle(type.name()); }

}  // namespace rampion::save_detail
