#pragma once
// Reading UTF-8 that came from outside (a typed nickname, a server's message) one code point at
// a time, strictly: overlong forms, surrogates and values above U+10FFFF are not well formed.
#include <cstddef>
#include <string_view>

namespace rampion {

struct Utf8CodePoint {
    char32_t code = 0;
    // Bytes of the sequence; 0 when the bytes at that place are not well-formed UTF-8.
    std::size_t length = 0;
};

Utf8CodePoint DecodeUtf8At(std::string_view text, std::size_t at);

// C0 controls, DEL and the C1 controls.
inline bool IsControlCode(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace rampion
