#pragma once
// Version strings of the game, "major.minor.patch", compared number by number.
#include <string_view>

namespace rampion::server {

// True when `version` is older than `minimum`, or is no version at all (empty, or a part that is
// not a number): such a client cannot be trusted to build the tracks this server's clients build.
// Missing trailing parts count as 0, so "1.2" equals "1.2.0".
bool IsOutdatedVersion(std::string_view version, std::string_view minimum);

}  // namespace rampion::server
