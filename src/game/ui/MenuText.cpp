#include "game/ui/MenuText.h"

#include <vector>

#include "game/ui/UILocalization.h"

namespace rampion {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0
// for a malformed one (overlong forms, surrogates and values above U+10FFFF count as malformed).
int DecodeOne(std::string_view text, char32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < static_cast<size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(char32_t c) {
    // C0, DEL and C1, and the line and paragraph separators, which break a label's one line.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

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
        char32_t codePoint = 0;
        const int length = DecodeOne(typed, codePoint);
        if (length == 0) {
            typed.remove_prefix(1);  // a stray byte: drop it and look at the next
            continue;
        }
        if (!IsControl(codePoint)) characters.push_back({typed.substr(0, static_cast<size_t>(length)), codePoint});
        typed.remove_prefix(static_cast<size_t>(length));
    }
    TrimSpaces(characters);
    if (characters.size() > static_cast<size_t>(kNicknameMaxLength)) {
        characters.resize(kNicknameMaxLength);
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
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string grouped = negative ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

std::string GroupedCount(int64_t value) {
    return GroupThousands(value, UILocalization::Text(kThousandsSeparatorKey, ","));
}

}  // namespace rampion
