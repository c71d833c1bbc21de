// A localization file as the game reads it (player's override files are outside input): the
// decoding by byte-order mark, the key=value lines, and every value formatted as a label would be.
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "shared/localization/CompositeFormat.h"
#include "shared/localization/LocalizationTable.h"

namespace {

// Takes the decoder's own verdict and drops the decoded text.
bool IsValidUtf8(std::string_view text) { return rampion::DecodeText(text).valid; }

// A FormatError is an accepted outcome, as a value may hold malformed placeholders; any other
// exception escapes and counts as a fault. The value must already be valid UTF-8, or the first
// check would blame the formatter for it.
void CheckFormatted(const std::string& value, const rampion::FormatParameters& parameters) {
    std::string formatted;
    try {
        formatted = rampion::FormatComposite(value, parameters);
    } catch (const rampion::FormatError&) {
        return;
    }
    FUZZ_CHECK(IsValidUtf8(formatted), "formatting valid text gave invalid UTF-8");
    if (value.find_first_of("{}") == std::string::npos) FUZZ_CHECK(formatted == value, "a text without braces changed");
}

}  // namespace

RR_FUZZ_TARGET(localization_file) {
    const rampion::DecodedText decoded = rampion::DecodeText({reinterpret_cast<const char*>(data), size});
    // The valid flag of the result is not consulted: even damaged input must decode to valid
    // UTF-8.
    FUZZ_CHECK(IsValidUtf8(decoded.utf8), "decoding gave invalid UTF-8");

    const rampion::LocalizationMap table = rampion::ParseLocalizationText(decoded.utf8);
    for (const auto& [key, value] : table) {
        // Only keys are barred from holding '=', since a written line could not be split at the
        // right place again.
        FUZZ_CHECK(key.find_first_of("=\n") == std::string::npos, "a key holds '=' or a line feed: " + key);
        FUZZ_CHECK(value.find('\n') == std::string::npos, "a value holds a line feed, key " + key);
    }
    // Compares tables, not text, so the input's own layout need not survive.
    FUZZ_CHECK(rampion::ParseLocalizationText(rampion::WriteLocalizationText(table)) == table,
               "the table does not read back from its own file");

    const rampion::FormatParameters none;
    // Mixes text, a negative integer, a double, a float and letters of two bytes each.
    const rampion::FormatParameters mixed{"Bob", -1234567, 3.25, 0.1f, "Grüße"};
    for (const auto& [key, value] : table) {
        CheckFormatted(value, none);
        CheckFormatted(value, mixed);
    }
    return 0;
}
