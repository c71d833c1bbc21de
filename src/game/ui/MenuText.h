#pragma once
// The menu's texts that come from the player or the save file: the nickname, and the diamond count
// written the way the player's language groups digits.
#include <cstdint>
#include <string>
#include <string_view>

namespace rampion {

inline constexpr int kNicknameMaxLength = 16;  // characters (code points)
inline constexpr const char* kDefaultNickname = "Player";
// Key of the text table holding the language's thousands separator ("." in German).
inline constexpr const char* kThousandsSeparatorKey = "Thousands Separator";

// A nickname fit to be shown to every runner of a race: invalid UTF-8 and control characters
// dropped, spaces trimmed at both ends, cut to 16 characters (and trimmed again, so the cut leaves
// no trailing space); nothing left gives the default "Player".
std::string CleanNickname(std::string_view typed);

// `value` with `separator` between its thousands, no decimals: 1500 → "1.500" with ".".
std::string GroupThousands(int64_t value, std::string_view separator);

// `value` grouped with the separator of the text table ("," without one).
std::string GroupedCount(int64_t value);

}  // namespace rampion
