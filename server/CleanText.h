#pragma once
// Names that players send and other players see. Whatever arrives, what is shown is valid UTF-8
// without control characters or direction overrides (which could make a name look like another),
// trimmed, and short enough for the race display.
#include <cstddef>
#include <string>
#include <string_view>

namespace rampion::server {

inline constexpr size_t kNicknameMaxCharacters = 16;
inline constexpr const char* kDefaultNickname = "Player";

// Invalid UTF-8, control and direction-formatting characters removed, white space trimmed at both
// ends, then cut to `maxCharacters` characters (code points, not bytes).
std::string CleanText(std::string_view text, size_t maxCharacters);

// CleanText to 16 characters; "Player" when nothing is left.
std::string CleanNickname(std::string_view nickname);

}  // namespace rampion::server
