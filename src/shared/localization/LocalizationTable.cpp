/*
 * Finds the text file for a language, turns its bytes into UTF-8 and splits them into a
 * key-to-text map. LoadLocalizationTable drives the path: it takes the first candidate that
 * exists, reads it whole, and passes the bytes to DecodeText and the result to
 * ParseLocalizationText. DecodeText picks a decoder by the leading byte-order mark. The decoders
 * append to one DecodedText and only ever clear its valid flag, so damaged input still yields text
 * and the loader merely logs it. WriteLocalizationText goes the other way and refuses entries that
 * the parser would split differently.
 */
#include "shared/localization/LocalizationTable.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "shared/core/Log.h"

namespace rampion {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Does not check its argument: a surrogate or a value above 0x10FFFF would be written as invalid
// UTF-8, so the decoders replace those first. Example: 0x20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The cast matters where char is signed: 0xEF would otherwise be negative and fail every range
// comparison. The index is not checked, so callers test the size first.
uint8_t ByteAt(std::string_view bytes, size_t at) { return static_cast<uint8_t>(bytes[at]); }

// Valid UTF-8 is copied; every maximal run that starts a sequence but cannot finish it, and every
// byte that starts none, becomes one U+FFFD (the usual "maximal subpart" rule).
void DecodeUtf8(std::string_view bytes, DecodedText& decoded) {
    std::string& out = decoded.utf8;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const uint8_t lead = ByteAt(bytes, at);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++at;
            continue;
        }
        // Stays 0 for bytes that cannot start a sequence: 0x80 to 0xC1 and 0xF5 to 0xFF.
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;       // no overlong forms
            else if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            else if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        }
        if (length == 0) {
            AppendUtf8(out, kReplacement);
            decoded.valid = false;
            ++at;
            continue;
        }
        // Counts the accepted bytes, lead included. Example: in E2 82 41 it stops at 2, so E2 82
        // becomes one U+FFFD and 41 is then read as "A". In E0 80 the second byte is below 0xA0,
        // so it stops at 1 and the 80 gets a U+FFFD of its own.
        size_t good = 1;
        while (good < length && at + good < bytes.size()) {
            const uint8_t next = ByteAt(bytes, at + good);
            const uint8_t from = good == 1 ? low : 0x80;
            const uint8_t to = good == 1 ? high : 0xBF;
            if (next < from || next > to) break;
            ++good;
        }
        if (good == length) {
            out.append(bytes.substr(at, length));
        } else {
            AppendUtf8(out, kReplacement);
            decoded.valid = false;
        }
        // Moves past the accepted bytes only, so the byte that broke a sequence is looked at again
        // as a possible lead. The count is at least 1, so the loop always advances.
        at += good;
    }
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, DecodedText& decoded) {
    auto unitAt = [&](size_t at) -> char16_t {
        const uint8_t a = ByteAt(bytes, at), b = ByteAt(bytes, at + 1);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    // Rounds down, so unitAt never reads past the end; an odd last byte is dealt with after the
    // loop.
    const size_t units = bytes.size() / 2;
    size_t i = 0;
    while (i < units) {
        const char16_t unit = unitAt(2 * i);
        ++i;
        if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(decoded.utf8, unit);
        } else if (unit <= 0xDBFF && i < units && unitAt(2 * i) >= 0xDC00 && unitAt(2 * i) <= 0xDFFF) {
            const char16_t trail = unitAt(2 * i);
            ++i;
            // Each surrogate carries ten bits. Example: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            AppendUtf8(decoded.utf8, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (trail - 0xDC00));
        } else {
            // An unpaired surrogate uses up one unit only, so an ordinary character right after it
            // is kept.
            AppendUtf8(decoded.utf8, kReplacement);
            decoded.valid = false;
        }
    }
    if (bytes.size() % 2 != 0) {
        AppendUtf8(decoded.utf8, kReplacement);
        decoded.valid = false;
    }
}

void DecodeUtf32(std::string_view bytes, bool bigEndian, DecodedText& decoded) {
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        char32_t c = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Takes the most significant byte first in either order, so that the shift below
            // builds the value: 41 00 00 00 in little-endian is read from its last byte and gives
            // 0x41.
            const uint8_t byte = ByteAt(bytes, at + (bigEndian ? k : 3 - k));
            c = (c << 8) | byte;
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = kReplacement;
            decoded.valid = false;
        }
        AppendUtf8(decoded.utf8, c);
    }
    // One to three bytes left at the end become a single U+FFFD.
    if (bytes.size() % 4 != 0) {
        AppendUtf8(decoded.utf8, kReplacement);
        decoded.valid = false;
    }
}

bool StartsWith(std::string_view bytes, std::initializer_list<uint8_t> mark) {
    // Must come before the loop, since ByteAt would read past the end of a file shorter than the
    // mark.
    if (bytes.size() < mark.size()) return false;
    size_t at = 0;
    for (uint8_t byte : mark)
        if (ByteAt(bytes, at++) != byte) return false;
    return true;
}

// The whole file, or nothing with a warning when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk; newline translation would damage UTF-16 and
    // UTF-32 and drop carriage returns that belong to values.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::log::Warning("Could not open the localization file " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        engine::log::Warning("Could not read the localization file " + path.string());
        return std::nullopt;
    }
    return std::move(bytes).str();
}

// A file counts when it is a regular file (a folder of that name does not), as only a text
// resource counts among the shipped ones.
bool IsFile(const std::filesystem::path& path) {
    // With an error code the check does not throw on a file system error: it returns false, and
    // the loader goes on to the next candidate.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string_view TextEncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8: return "UTF-8";
        case TextEncoding::Utf8WithMark: return "UTF-8 (with byte-order mark)";
        case TextEncoding::Utf16LittleEndian: return "UTF-16 LE";
        case TextEncoding::Utf16BigEndian: return "UTF-16 BE";
        case TextEncoding::Utf32LittleEndian: return "UTF-32 LE";
        case TextEncoding::Utf32BigEndian: return "UTF-32 BE";
    }
    return "UTF-8";
}

DecodedText DecodeText(std::string_view bytes) {
    DecodedText decoded;
    // UTF-32 LE before UTF-16 LE: its mark begins with theirs.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
        decoded.encoding = TextEncoding::Utf32LittleEndian;
        // The mark is cut off before decoding, here and in the branches below; otherwise it would
        // become U+FEFF at the start of the first key.
        DecodeUtf32(bytes.substr(4), false, decoded);
    } else if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
        decoded.encoding = TextEncoding::Utf32BigEndian;
        DecodeUtf32(bytes.substr(4), true, decoded);
    } else if (StartsWith(bytes, {0xFF, 0xFE})) {
        decoded.encoding = TextEncoding::Utf16LittleEndian;
        DecodeUtf16(bytes.substr(2), false, decoded);
    } else if (StartsWith(bytes, {0xFE, 0xFF})) {
        decoded.encoding = TextEncoding::Utf16BigEndian;
        DecodeUtf16(bytes.substr(2), true, decoded);
    } else if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        decoded.encoding = TextEncoding::Utf8WithMark;
        DecodeUtf8(bytes.substr(3), decoded);
    } else {
        // Without a mark the encoding field keeps its default, Utf8.
        DecodeUtf8(bytes, decoded);
    }
    return decoded;
}

LocalizationMap ParseLocalizationText(std::string_view text) {
    LocalizationMap table;
    size_t lineStart = 0;
    // The bound is inclusive so that an empty last line is still a valid position. For "a=1\n" the
    // second pass starts at 4, the size, finds no "=", and moves lineStart to 5, which ends the
    // loop.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const size_t equals = line.find('=');
        // An "=" at either end is accepted: "a=" stores an empty text, and "=x" stores "x" under
        // the empty key.
        if (equals != std::string_view::npos)
            table.insert_or_assign(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        lineStart = lineEnd + 1;
    }
    return table;
}

std::string WriteLocalizationText(const LocalizationMap& table) {
    std::string text;
    for (const auto& [key, value] : table) {
        // Such a key would not read back: "a=b" with the value "c" would be written as "a=b=c" and
        // parsed as "a" with "b=c". Carriage returns pass, because the parser keeps them.
        if (key.find_first_of("=\n") != std::string::npos)
            throw std::invalid_argument("a localization key cannot hold '=' or a line feed: " + key);
        if (value.find('\n') != std::string::npos)
            throw std::invalid_argument("the value of the localization key " + key + " holds a line feed");
        text += key;
        text += '=';
        text += value;
        text += '\n';
    }
    return text;
}

LocalizationLoad LoadLocalizationTable(const std::string& language, const std::filesystem::path& overrideFolder,
                                       const std::filesystem::path& shippedFolder) {
    const std::string fileName = language + ".txt";
    // In order of preference. For "English" the last two repeat the first two, which changes
    // nothing, as the loop stops at the first file that exists.
    const std::filesystem::path candidates[] = {overrideFolder / fileName, shippedFolder / fileName,
                                                overrideFolder / "English.txt", shippedFolder / "English.txt"};
    LocalizationLoad load;
    for (const std::filesystem::path& candidate : candidates) {
        if (!IsFile(candidate)) continue;
        // Set before reading, so a caller can tell an empty or unreadable file (source set, table
        // empty) from no file at all (both empty).
        load.source = candidate;
        // It is the table now, whatever it holds: an unreadable file leaves it empty rather than
        // quietly showing another language's texts.
        const std::optional<std::string> bytes = ReadWholeFile(candidate);
        if (!bytes || bytes->empty()) return load;
        const DecodedText decoded = DecodeText(*bytes);
        if (!decoded.valid)
            engine::log::Warning("The localization file " + candidate.string() + " is not valid " +
                                 std::string(TextEncodingName(decoded.encoding)) +
                                 " text; what cannot be read shows as \xEF\xBF\xBD");
        // Runs for damaged text too: one bad byte costs a character, not the whole table.
        load.table = ParseLocalizationText(decoded.utf8);
        return load;
    }
    return load;
}

}  // namespace rampion
