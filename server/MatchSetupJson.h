#pragma once
// A match setup as text, for a lobby to hand a match to a match server of another process.
#include <string>
#include <string_view>

#include "MatchSetup.h"

namespace rampion::server {

std::string MatchSetupToJson(const MatchSetup& setup);
// Throws std::runtime_error for text that is not a whole setup.
MatchSetup MatchSetupFromJson(std::string_view text);

}  // namespace rampion::server
