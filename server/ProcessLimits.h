#pragma once
// Limits of the process the server asks for at start.
#include <cstdint>

namespace rampion::server {

// Raises the soft limit of open files to the hard limit: every player holds a descriptor, and
// the usual soft limit of 1,024 is far below what one server carries. Returns the limit in force.
uint64_t RaiseOpenFileLimit();

}  // namespace rampion::server
