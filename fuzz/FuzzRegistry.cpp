/*
 * Holds the one table that static registrations fill.
 */
#include "FuzzTarget.h"

namespace rr_fuzz {

// Built on first call, so whichever file's Registration runs first finds it ready.
std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

}  // namespace rr_fuzz
