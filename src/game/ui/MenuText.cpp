/*
 * Prepares a typed nickname and a grouped number for display. CleanNickname splits the text into
 * code points that keep their own bytes, so trimming and cutting never split a character, and
 * joins what is left. GroupedCount fetches the separator from the text table and leaves the
 * grouping to GroupThousands.
 */
#include "game/ui/MenuText.h"

#include <vector>

#include "game/ui/UILocalization.h"
#include "game/ui/Utf8Text.h"

namespace rampion {

namespace {

// Controls, and the line and paragraph separators, which break a label's one line.
bool BreaksALabel(char32_t c) { return IsControlCode(c) || c == 0x2028 || c == 0x2029; }

// The bytes are a view into the typed text, which must outlive the list.
struct Character {
    std::string_view bytes;
    char32_t codePoint;
};

void TrimSpaces(std::vector<Character>& characters) {
    size_t first = 0;
    while (first < characters.size() && characters[first].codePoint == U' ') ++first;
    characters.erase(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(first));
    while (!characters.empty() && characters.back().codePoint == U' ') characters.pop_back();
}

}  // namespace

std::string CleanNickname(std::string_view typed) {
    std::vector<Character> characters;
    while (!typed.empty()) {
        const Utf8CodePoint decoded = DecodeUtf8At(typed, 0);
        const char32_t codePoint = decoded.code;
        const size_t length = decoded.length;
        if (length == 0) {
            typed.remove_prefix(1);  // a stray byte: drop it and look at the next
            continue;
        }
        if (!BreaksALabel(codePoint)) characters.push_back({typed.substr(0, length), codePoint});
        typed.remove_prefix(length);
    }
    TrimSpaces(characters);
    if (characters.size() > static_cast<size_t>(kNicknameMaxLength)) {
        characters.resize(kNicknameMaxLength);
        // The cut can fall right behind a space: fifteen letters, a space and more letters would
        // otherwise end in that space.
        TrimSpaces(characters);
    }
    if (characters.empty()) return kDefaultNickname;
    std::string clean;
    for (const Character& c : characters) clean += c.bytes;
    return clean;
}

std::string GroupThousands(int64_t value, std::string_view separator) {
    // Through the unsigned magnitude, so that the smallest int64 has a positive counterpart.
    const bool negative = value < 0;
    // For -1500 the cast wraps to 2^64 - 1500, and subtracting that from 0 wraps back to 1500.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string grouped = negative ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: 1234567 gets
        // one at i = 1 (six left) and at i = 4 (three left). The test of i keeps 100 from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

std::string GroupedCount(int64_t value) {
    return GroupThousands(value, UILocalization::Text(kThousandsSeparatorKey, ","));
}

}  // namespace rampion
