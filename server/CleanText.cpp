/*
 * Decodes the input to code points, drops the unwanted ones, trims and cuts what is left, and
 * encodes it again as UTF-8. Working on whole code points means that a cut cannot split a
 * character and that bytes which failed to decode never reach the output.
 */
#include "CleanText.h"

#include <cstdint>
#include <vector>

namespace rampion::server {
namespace {

// The next code point of `text` from `pos`, advancing `pos`; -1 for a byte that does not start a
// well-formed sequence (overlong forms and surrogates included), which is then skipped alone.
int32_t NextCodePoint(std::string_view text, size_t& pos) {
    // The caller must pass a pos inside the text, since the lead byte is read unchecked. Each path
    // advances pos by at least one, which is what ends the loop in CleanText.
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos);
    size_t length = 0;
    int32_t value = 0;
    int32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, value = lead & 0x1f, minimum = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, value = lead & 0x0f, minimum = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return -1;
    }
    if (pos + length > text.size()) {
        ++pos;
        return -1;
    }
    for (size_t i = 1; i < length; ++i) {
        // Only the lead byte is skipped, so the byte that broke the sequence gets its own turn: C3
        // 41 gives -1 and then 'A'.
        if ((byte(pos + i) & 0xc0) != 0x80) {
            ++pos;
            return -1;
        }
        value = (value << 6) | (byte(pos + i) & 0x3f);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
        ++pos;
        return -1;
    }
    pos += length;
    return value;
}

bool IsRemoved(int32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;          // C0, DEL, C1
    if (c == 0x2028 || c == 0x2029) return true;                     // line and paragraph separators
    if ((c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069)) return true;  // direction overrides
    if (c == 0x200e || c == 0x200f || c == 0x061c) return true;      // direction marks
    if (c == 0xfeff) return true;                                    // byte order mark
    return false;
}

// Used for trimming only; white space between other characters is kept as it came.
bool IsSpace(int32_t c) { return c == ' ' || c == 0xa0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200b); }

void AppendUtf8(std::string& out, int32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

}  // namespace

std::string CleanText(std::string_view text, size_t maxCharacters) {
    std::vector<int32_t> kept;
    for (size_t pos = 0; pos < text.size();) {
        const int32_t c = NextCodePoint(text, pos);
        // Removal comes before trimming, so a space hidden behind a control character still counts
        // as being at the end.
        if (c >= 0 && !IsRemoved(c)) kept.push_back(c);
    }
    size_t begin = 0;
    size_t end = kept.size();
    while (begin < end && IsSpace(kept[begin])) ++begin;
    while (end > begin && IsSpace(kept[end - 1])) --end;
    // For "ab cd" cut to 3, this leaves "ab " and the next loop makes it "ab".
    if (end - begin > maxCharacters) end = begin + maxCharacters;
    // A cut can leave white space at the new end.
    while (end > begin && IsSpace(kept[end - 1])) --end;
    std::string out;
    for (size_t i = begin; i < end; ++i) AppendUtf8(out, kept[i]);
    return out;
}

std::string CleanNickname(std::string_view nickname) {
    std::string cleaned = CleanText(nickname, kNicknameMaxCharacters);
    return cleaned.empty() ? std::string(kDefaultNickname) : cleaned;
}

}  // namespace rampion::server
