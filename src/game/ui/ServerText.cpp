/*
 * Walks through the text one code point at a time, copying, replacing or dropping each, until the
 * text ends or the limit is reached.
 */
#include "game/ui/ServerText.h"

#include "game/ui/Utf8Text.h"

namespace rampion {

std::string PlainServerText(std::string_view text, size_t limit) {
    std::string shown;
    size_t characters = 0;
    size_t at = 0;
    while (at < text.size() && characters < limit) {
        const Utf8CodePoint decoded = DecodeUtf8At(text, at);
        if (decoded.length == 0) {
            ++at;  // a stray byte: skipped, and the next one tried as a fresh start
            continue;
        }
        const std::string_view sequence = text.substr(at, decoded.length);
        at += decoded.length;
        if (decoded.code == '\t') {
            shown += ' ';
        } else if (decoded.code == '\n' || !IsControlCode(decoded.code)) {
            shown += sequence;
        } else {
            // Passes over the count below, so dropped control characters, like stray bytes, use up
            // nothing of the limit.
            continue;
        }
        ++characters;
    }
    return shown;
}

}  // namespace rampion
