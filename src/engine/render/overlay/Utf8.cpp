#include "engine/render/overlay/Utf8.h"

#include <cstdint>

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        char32_t smallest = 0;  // below this the same value had a shorter form: overlong
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, smallest = 0x10000;
        }
        // Take continuation bytes while they come; a sequence cut short is replaced as a whole and
        // the byte that cut it is read afresh (it may start the next character).
        int taken = 1;
        while (length > 0 && taken < length && i + taken < size &&
               (static_cast<uint8_t>(text[i + taken]) & 0xC0) == 0x80) {
            value = (value << 6) | (static_cast<uint8_t>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool complete = length > 0 && taken == length;
        const bool valid = complete && value >= smallest && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        out.push_back(valid ? value : kReplacementCharacter);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

}  // namespace engine
