#pragma once
// The localization files: one plain-text file of key=value lines per language.
//
//   - The encoding comes from a byte-order mark (UTF-8, UTF-16 or UTF-32, either byte order) and is
//     UTF-8 without one; the table holds UTF-8.
//   - Lines end at a line feed only: a carriage return before it stays part of the value, as the
//     game always read these files.
//   - A line is split at its first "=": the key before it, the value (further "=" included) after.
//     Nothing is trimmed. A line without "=" is ignored; there are no comments and no escapes.
//   - A key given twice takes its last value.
//
// Which file is read: the player's own file for the language in the override folder, the shipped
// file for it, the player's English file, the shipped English file; the first that exists is the
// table, even when it is empty.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace rampion {

using LocalizationMap = std::map<std::string, std::string>;

enum class TextEncoding { Utf8, Utf8WithMark, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

std::string_view TextEncodingName(TextEncoding encoding);

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
    // False when some bytes were no text in that encoding: each such run became U+FFFD.
    bool valid = true;
};

// The file's bytes as UTF-8, without the byte-order mark.
DecodedText DecodeText(std::string_view bytes);

// The table of UTF-8 text, as the rules above read it.
LocalizationMap ParseLocalizationText(std::string_view text);

// A table as a file that reads back to it: one key=value line per entry, LF-ended. A key holding
// "=" or a line feed, or a value holding a line feed, cannot be written and throws
// std::invalid_argument.
std::string WriteLocalizationText(const LocalizationMap& table);

struct LocalizationLoad {
    LocalizationMap table;
    // The file the table came from; empty when none exists.
    std::filesystem::path source;
};

// The table for `language` from the two folders, falling back to English. Warns in the log about
// a file it cannot read or that is not valid text (whatever of it reads as text is used); a
// missing file is no warning, it is what the fallback is for.
LocalizationLoad LoadLocalizationTable(const std::string& language, const std::filesystem::path& overrideFolder,
                                       const std::filesystem::path& shippedFolder);

}  // namespace rampion
