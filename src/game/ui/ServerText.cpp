#include "game/ui/ServerText.h"

#include <cstdint>

namespace rampion {
namespace {

// The code point starting at text[at] and its length in bytes; length 0 for a sequence that is
// not well-formed UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
struct Decoded {
    char32_t code = 0;
    size_t length = 0;
};

Decoded DecodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
        return {};
    }
    if (at + length > text.size()) return {};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {code, length};
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string PlainServerText(std::string_view text, size_t limit) {
    std::string shown;
    size_t characters = 0;
    size_t at = 0;
    while (at < text.size() && characters < limit) {
        const Decoded decoded = DecodeAt(text, at);
        if (decoded.length == 0) {
            ++at;  // a stray byte: skipped, and the next one tried as a fresh start
            continue;
        }
        const std::string_view sequence = text.substr(at, decoded.length);
        at += decoded.length;
        if (decoded.code == '\t') {
            shown += ' ';
        } else if (decoded.code == '\n' || !IsControl(decoded.code)) {
            shown += sequence;
        } else {
            continue;
        }
        ++characters;
    }
    return shown;
}

}  // namespace rampion
