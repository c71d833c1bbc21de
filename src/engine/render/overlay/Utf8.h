#pragma once
// UTF-8 text as code points, for drawing. Names typed by players and texts read from files may be
// broken; a broken sequence becomes one U+FFFD (the replacement character) and decoding goes on
// with the next byte, so a bad byte shows as a visible box instead of eating the rest of the text.
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Every code point of the text. Rejected, each as one replacement character: stray continuation
// bytes, sequences cut short, overlong forms, UTF-16 surrogates and values above U+10FFFF.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
