// The localization files and the texts' formatting, without an engine: what the game reads from
// a file and what a text with parameters turns into.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/localization/CompositeFormat.h"
#include "shared/localization/LocalizationTable.h"

namespace localization_text_test {

using rampion::DecodedText;
using rampion::FormatComposite;
using rampion::FormatError;
using rampion::FormatParameters;
using rampion::LocalizationMap;
using rampion::TextEncoding;

// Checks the three text steps without files or engine: bytes of several encodings into UTF-8,
// lines into a table and back, and a text with placeholders into a finished string. Each step has
// a table of cases run in one loop, with the case named in the trace of a failure. Utf16 and Utf32
// encode one shared sample, so every encoding has to decode to the same kSampleUtf8. kReplacement
// is U+FFFD in UTF-8, expected wherever bytes cannot be decoded.
const std::string kReplacement = "\xEF\xBF\xBD";
// Two bytes, three bytes and four bytes in UTF-8 (the last one a surrogate pair in UTF-16).
const std::u32string kSample = U"Gr\u00fc\u00dfe=\u20ac \U0001F3C3";
// The literal is split before the "e" because a hex escape takes in every hex digit that follows:
// "\x9Fe" would be read as one escape. Other literals here are split for the same reason.
const std::string kSampleUtf8 = "Gr\xC3\xBC\xC3\x9F" "e=\xE2\x82\xAC \xF0\x9F\x8F\x83";

// Encodes by hand, mark first, so that the expected input does not depend on the decoder under
// test.
std::string Utf16(const std::u32string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Writes one unit in the chosen byte order: U+20AC becomes 20 AC in big endian and AC 20 in
    // little endian.
    auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    for (char32_t c : text) {
        if (c < 0x10000) {
            put(static_cast<char16_t>(c));
        } else {
            // Code points from 0x10000 up take two units, ten bits in each. For U+1F3C3 the rest
            // is 0xF3C3: its upper bits 0x3C give D83C and its lower ten bits 0x3C3 give DFC3.
            put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return bytes;
}

std::string Utf32(const std::u32string& text, bool bigEndian) {
    // The lengths are given because the marks contain NUL bytes; built from a plain literal, the
    // string would end at the first one.
    std::string bytes = bigEndian ? std::string("\x00\x00\xFE\xFF", 4) : std::string("\xFF\xFE\x00\x00", 4);
    for (char32_t c : text)
        for (int k = 0; k < 4; ++k) bytes += static_cast<char>(c >> (8 * (bigEndian ? 3 - k : k)));
    return bytes;
}

// `utf8` is compared for broken input too: decoding goes on past a fault, and `valid` is false if
// anything had to be replaced.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string utf8;
    TextEncoding encoding;
    bool valid;
};

TEST(LocalizationDecode, ByteOrderMarksAndBrokenBytes) {
    const std::string r = kReplacement;
    // The broken cases fix how many replacements come out. E2 82 is the proper start of a
    // sequence, so cut short it gives one and the "x" after it survives. C0 can start nothing and
    // A0 may not follow ED, so in those cases each byte gets its own. A lone surrogate gives one,
    // and the unit after it is still read.
    const std::vector<DecodeCase> cases = {
        {"no mark is UTF-8", kSampleUtf8, kSampleUtf8, TextEncoding::Utf8, true},
        {"UTF-8 mark removed", "\xEF\xBB\xBF" + kSampleUtf8, kSampleUtf8, TextEncoding::Utf8WithMark, true},
        {"UTF-16 LE", Utf16(kSample, false), kSampleUtf8, TextEncoding::Utf16LittleEndian, true},
        {"UTF-16 BE", Utf16(kSample, true), kSampleUtf8, TextEncoding::Utf16BigEndian, true},
        {"UTF-32 LE", Utf32(kSample, false), kSampleUtf8, TextEncoding::Utf32LittleEndian, true},
        {"UTF-32 BE", Utf32(kSample, true), kSampleUtf8, TextEncoding::Utf32BigEndian, true},
        // FF FE 00 00 opens UTF-32 LE, not UTF-16 LE followed by a NUL.
        {"UTF-32 LE mark wins over UTF-16", Utf32(U"a=b", false), "a=b", TextEncoding::Utf32LittleEndian, true},
        {"only a mark", "\xEF\xBB\xBF", "", TextEncoding::Utf8WithMark, true},
        {"a byte that starts nothing", "a=\xFF" "b", "a=" + r + "b", TextEncoding::Utf8, false},
        {"a sequence cut short at the end", "a=\xC3", "a=" + r, TextEncoding::Utf8, false},
        {"a sequence cut short by ASCII", "a=\xE2\x82x", "a=" + r + "x", TextEncoding::Utf8, false},
        {"an overlong form", "\xC0\xAF", r + r, TextEncoding::Utf8, false},
        {"a surrogate written in UTF-8", "\xED\xA0\x80", r + r + r, TextEncoding::Utf8, false},
        {"beyond U+10FFFF in UTF-8", "\xF4\x90\x80\x80", r + r + r + r, TextEncoding::Utf8, false},
        {"UTF-16 lone high surrogate", std::string("\xFF\xFE\x3D\xD8" "a\x00", 6), r + "a",
         TextEncoding::Utf16LittleEndian, false},
        {"UTF-16 lone low surrogate", std::string("\xFE\xFF\xDC\x00\x00" "a", 6), r + "a", TextEncoding::Utf16BigEndian,
         false},
        {"UTF-16 odd byte at the end", std::string("\xFF\xFE" "a\x00" "b", 5), "a" + r, TextEncoding::Utf16LittleEndian,
         false},
        {"UTF-32 beyond U+10FFFF", std::string("\x00\x00\xFE\xFF\x00\x11\x00\x00", 8), r, TextEncoding::Utf32BigEndian,
         false},
        {"UTF-32 cut short", std::string("\xFF\xFE\x00\x00" "a\x00\x00\x00" "b", 9), "a" + r,
         TextEncoding::Utf32LittleEndian, false},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedText decoded = rampion::DecodeText(c.bytes);
        EXPECT_EQ(decoded.utf8, c.utf8);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.valid, c.valid);
    }
}

struct ParseCase {
    const char* name;
    std::string text;
    LocalizationMap table;
};

TEST(LocalizationParse, LinesKeysAndValues) {
    // Only \n ends a line and only the first '=' splits it; everything else belongs to the key or
    // the value. So a CR before the \n stays in the value, and a line that holds nothing but a CR
    // has no '=' and is dropped.
    const std::vector<ParseCase> cases = {
        {"two lines", "Greeting=Hallo {0}\nStart=Los", {{"Greeting", "Hallo {0}"}, {"Start", "Los"}}},
        {"split at the first equals sign", "a=b=c\n", {{"a", "b=c"}}},
        {"CR LF keeps the CR", "k=v\r\nx=y\r\n", {{"k", "v\r"}, {"x", "y\r"}}},
        {"a CR alone ends no line", "a\rb=c", {{"a\rb", "c"}}},
        {"the later duplicate wins", "k=first\nother=x\nk=second\n", {{"k", "second"}, {"other", "x"}}},
        {"nothing trimmed", " key = value \t", {{" key ", " value \t"}}},
        {"lines without equals ignored", "no equals here\n\n\r\nk=v", {{"k", "v"}}},
        {"empty key and empty value", "=no key\nno value=", {{"", "no key"}, {"no value", ""}}},
        {"no comments", "#note=x\n//k=y", {{"#note", "x"}, {"//k", "y"}}},
        {"no escapes", "k=a\\nb\\=c", {{"k", "a\\nb\\=c"}}},
        {"empty text", "", {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rampion::ParseLocalizationText(c.text), c.table);
    }
}

TEST(LocalizationParse, AWrittenTableReadsBackAndUnwritableEntriesAreRefused) {
    // Awkward entries that can still be written: an empty key, outer spaces, and a value with '='
    // and a CR. The '=' does no harm there, since the first one on the line has already ended the
    // key.
    const LocalizationMap table = {{"", "empty key"}, {" spaced ", "a=b\r"}, {"k", ""}};
    const std::string text = rampion::WriteLocalizationText(table);
    EXPECT_EQ(text, "=empty key\n spaced =a=b\r\nk=\n");
    EXPECT_EQ(rampion::ParseLocalizationText(text), table);
    // These would read back as something else. Key "a=b" with value "c" gives the line a=b=c,
    // which parses as key "a" and value "b=c"; a line break in key or value would make two lines
    // of one entry.
    EXPECT_THROW(rampion::WriteLocalizationText({{"a=b", "c"}}), std::invalid_argument);
    EXPECT_THROW(rampion::WriteLocalizationText({{"a\nb", "c"}}), std::invalid_argument);
    EXPECT_THROW(rampion::WriteLocalizationText({{"a", "b\nc"}}), std::invalid_argument);
}

// Has no name of its own; the format string serves as the trace.
struct FormatCase {
    const char* format;
    FormatParameters parameters;
    std::string expected;
};

TEST(LocalizationFormat, PlaceholdersEscapesAlignmentAndNumbers) {
    // The format is applied first and the width after it: 7 under {1,-6:D3} becomes "007" and is
    // then filled to six on the right. Rounding comes before grouping, so 999.96 under N1 gives
    // 1,000.0. A float keeps its own short digits, 0.1 and not the longer double value. Negative
    // integers in X show 64 bits, so -1 is sixteen F. In {{{0}}} the outer pairs are escapes
    // around one placeholder.
    const std::vector<FormatCase> cases = {
        {"Hi {0}", {"Bob"}, "Hi Bob"},
        {"no placeholders", {}, "no placeholders"},
        {"{{x}}", {}, "{x}"},
        {"{{{0}}}", {"y"}, "{y}"},
        {"}}{{", {"unused"}, "}{"},
        {"{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
        {"[{0,5}]", {"ab"}, "[   ab]"},
        {"[{0,-5}]", {"ab"}, "[ab   ]"},
        {"[{0 , -5 }]", {"ab"}, "[ab   ]"},
        {"[{0,1}]", {"longer"}, "[longer]"},
        // Widths count characters: five letters, seven bytes.
        {"[{0,6}]", {"Gr\xC3\xBC\xC3\x9F" "e"}, "[ Gr\xC3\xBC\xC3\x9F" "e]"},
        {"{0}|{1}|{2}|{3}|{4}", {42, -7, 2.5, 0.1f, true}, "42|-7|2.5|0.1|True"},
        {"{0} {1}", {1e21, 3.0}, "1E+21 3"},
        {"{0:N0} {1:N} {2:N1}", {1234567, -1234.5, 999.96}, "1,234,567 -1,234.50 1,000.0"},
        {"{0:F2} {1:F0} {2:F} {3:f3}", {3.14159, 12, 0.5f, -2.0}, "3.14 12 0.50 -2.000"},
        // Halves go away from zero; 1.005 is a little below its half in binary.
        {"{0:F0} {1:F0} {2:F2} {3:F2} {4:F0}", {2.5, -0.5, 0.125, 1.005, 9.5}, "3 -1 0.13 1.00 10"},
        {"{0:D5} {1:D} {2:d3}", {42, -42, 1234}, "00042 -42 1234"},
        {"{0:X} {1:x4} {2:X}", {255, 255, -1}, "FF 00ff FFFFFFFFFFFFFFFF"},
        {"{0,6:F1}|{1,-6:D3}|", {3.25, 7}, "   3.3|007   |"},
        // Formats it does not know write the value as it is; strings ignore every format.
        {"{0:C} {1:0.00} {2:E3} {3:F2}", {5, 1.5, 2.0, "text"}, "5 1.5 2 text"},
        {"{0:F100}", {1}, "1"},
        {"{0:}", {"empty format"}, "empty format"},
        {"{0} {1}", {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()},
         "NaN -Infinity"},
        {"{0}", {std::vector<std::string>{"from a list"}}, "from a list"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatComposite(c.format, c.parameters), c.expected);
    }
}

TEST(LocalizationFormat, PlaceholdersThatDoNotFitThrow) {
    // With two parameters {2} is the first index out of range. "{0} {1} {2}" has to throw as well,
    // although its first two placeholders could be filled.
    const FormatParameters two{"a", "b"};
    // The last index has twenty digits and does not fit in 64 bits: it has to end in FormatError
    // too, not wrap round to an index that exists.
    for (const char* format : {"{2}", "{0} {1} {2}", "Hi {0", "Hi {", "Hi }", "a } b", "{ 0}", "{-1}", "{a}", "{}",
                               "{0,}", "{0,-}", "{0,1001}", "{0:x{y}}", "{0:F2", "{0 1}", "{1000000}",
                               "{99999999999999999999}"}) {
        SCOPED_TRACE(format);
        EXPECT_THROW(FormatComposite(format, two), FormatError);
    }
    EXPECT_THROW(FormatComposite("Hi {0}", {}), FormatError);
    // 1000 is the greatest width accepted, as 1001 throws above. An empty string filled to 1000
    // plus the two brackets makes 1002.
    EXPECT_EQ(FormatComposite("[{0,1000}]", {""}).size(), 1002u);
}

}  // namespace localization_text_test
