/*
 * Fills numbered items such as {0,8:N2} in a text with formatted parameters. FormatComposite walks
 * the text once, copies plain characters, halves doubled braces, and reads an item's index, width
 * and format in that order before the parameter formats itself. The parameter takes the integer or
 * the floating path by the type it holds. A malformed item or an index without a parameter throws
 * FormatError, while an unknown number format falls back to the number's plain form.
 */
#include "shared/localization/CompositeFormat.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <optional>

namespace rampion {
namespace {

// A standard number format: its letter (upper case) and precision, when it is one we know.
struct NumberFormat {
    char letter;
    // Empty when the format has no digits; D and X then use 0, F and N use 2.
    std::optional<int> precision;
};

std::optional<NumberFormat> ParseNumberFormat(std::string_view format) {
    // One letter and at most two digits, so the precision stays within 0 to 99.
    if (format.empty() || format.size() > 3) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (letter != 'D' && letter != 'F' && letter != 'N' && letter != 'X') return std::nullopt;
    if (format.size() == 1) return NumberFormat{letter, std::nullopt};
    int precision = 0;
    for (char c : format.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        precision = precision * 10 + (c - '0');
    }
    return NumberFormat{letter, precision};
}

// Commas between the thousands of the whole part of a plain decimal number ("-1234.5").
std::string GroupThousands(const std::string& number) {
    const size_t digitsFrom = (!number.empty() && number[0] == '-') ? 1 : 0;
    size_t digitsTo = number.find('.');
    if (digitsTo == std::string::npos) digitsTo = number.size();
    std::string grouped = number.substr(0, digitsFrom);
    for (size_t i = digitsFrom; i < digitsTo; ++i) {
        grouped += number[i];
        const size_t left = digitsTo - i - 1;
        // `left` counts the whole digits still to come: in 1234567 it is 6 after the 1 and 3 after
        // the 4, which gives 1,234,567.
        if (left > 0 && left % 3 == 0) grouped += ',';
    }
    grouped += number.substr(digitsTo);
    return grouped;
}

std::string FormatInteger(int64_t value, std::string_view format) {
    const std::optional<NumberFormat> number = ParseNumberFormat(format);
    if (!number) return std::to_string(value);
    switch (number->letter) {
        case 'D': {
            const int digits = number->precision.value_or(0);
            // The magnitude as unsigned, so that the smallest value has one too.
            const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            // The sign is written apart from the padded digits, so the precision counts digits
            // only: -5 with D3 gives -005.
            return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits);
        }
        case 'X': {
            const int digits = number->precision.value_or(0);
            const auto bits = static_cast<uint64_t>(value);
            // The parsed letter is always upper case, so the case of the digits comes from the
            // format itself: 255 gives 00FF with X4 and 00ff with x4.
            return std::isupper(static_cast<unsigned char>(format[0])) ? fmt::format("{:0{}X}", bits, digits)
                                                                        : fmt::format("{:0{}x}", bits, digits);
        }
        case 'F': {
            const int decimals = number->precision.value_or(2);
            // The decimals of a whole number are added as text; going through a double would lose
            // digits of large 64-bit values.
            return decimals == 0 ? std::to_string(value) : std::to_string(value) + "." + std::string(decimals, '0');
        }
        default: {  // 'N'
            const int decimals = number->precision.value_or(2);
            const std::string whole = GroupThousands(std::to_string(value));
            return decimals == 0 ? whole : whole + "." + std::string(decimals, '0');
        }
    }
}

// Adds one unit in the last place to a plain decimal number's digits ("1.99" -> "2.00").
std::string RoundUpLastDigit(std::string number) {
    size_t at = number.size();
    // Carries from right to left: a 9 becomes 0 and the carry moves on, and the first other digit
    // takes it and ends the loop.
    while (at > 0) {
        --at;
        if (number[at] == '.' || number[at] == '-') continue;
        if (number[at] != '9') {
            ++number[at];
            return number;
        }
        number[at] = '0';
    }
    const size_t first = (!number.empty() && number[0] == '-') ? 1 : 0;
    // Reached when the carry runs past the first digit: -9.99 has become -0.00 by now, and a 1
    // after the sign makes it -10.00.
    number.insert(first, 1, '1');
    return number;
}

// Fixed-point with `decimals` places. The library rounds a value exactly halfway to the even
// digit; the texts' format rounds it away from zero, so a halfway value is rounded here. A value
// is exactly halfway only when its binary fraction ends exactly one decimal place further down.
std::string FixedPoint(double value, int decimals) {
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    // value = integer * 2^power, with the integer odd: its decimal expansion has -power places.
    auto integer = static_cast<int64_t>(std::ldexp(mantissa, 53));
    int power = exponent - 53;
    // Zero has to be kept out, since it stays even however often it is halved and the loop would
    // not end.
    while (integer != 0 && integer % 2 == 0) {
        integer /= 2;
        ++power;
    }
    // An odd integer over 2^p has exactly p decimals, the last one a 5. 0.125 is 1 * 2^-3, so with
    // two decimals it is halfway: 0.125 is cut to 0.12 and rounded up to 0.13.
    if (integer != 0 && -power == decimals + 1) {
        // With one more place the value is printed in full, so the library has nothing to round
        // yet.
        std::string exact = fmt::format("{:.{}f}", value, decimals + 1);
        exact.pop_back();  // the 5
        if (decimals == 0) exact.pop_back();  // the point
        return RoundUpLastDigit(exact);
    }
    return fmt::format("{:.{}f}", value, decimals);
}

std::string FormatFloating(double value, bool single, std::string_view format) {
    // NaN and the infinities must leave before FixedPoint, whose conversion to an integer has no
    // defined result for them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const std::optional<NumberFormat> number = ParseNumberFormat(format);
    // D and X apply to whole numbers only; here they end in the plain form, like an unknown
    // format.
    if (number && (number->letter == 'F' || number->letter == 'N')) {
        const std::string fixed = FixedPoint(value, number->precision.value_or(2));
        // Grouping comes after rounding because a carry can add a digit: 999.5 with N0 becomes
        // 1000 and then 1,000.
        return number->letter == 'F' ? fixed : GroupThousands(fixed);
    }
    // The shortest text that reads back as the same number, exponent in capitals as .NET has it.
    std::string plain = single ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
    for (char& c : plain)
        if (c == 'e') c = 'E';
    return plain;
}

// Reads a decimal number of at most `limit` at `at`; the caller has checked a digit is there.
int ReadNumber(std::string_view text, size_t& at, int limit) {
    int number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + (text[at] - '0');
        // Tested after each digit, so a long run of digits is stopped before `number` can grow far
        // beyond the limit.
        if (number > limit) throw FormatError("a number in a format item is too large");
        ++at;
    }
    return number;
}

void SkipSpaces(std::string_view text, size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
}

bool IsDigitAt(std::string_view text, size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

}  // namespace

std::string FormatParameter::Format(std::string_view format) const {
    // A string ignores the item's format; only the width still applies to it.
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* whole = std::get_if<int64_t>(&value_)) return FormatInteger(*whole, format);
    // The flag makes the plain form use single precision again: 0.1f prints as 0.1 and not with
    // the extra digits it has as a double.
    if (const auto* single = std::get_if<float>(&value_)) return FormatFloating(*single, true, format);
    return FormatFloating(std::get<double>(value_), false, format);
}

size_t CountCharacters(std::string_view utf8) {
    size_t count = 0;
    // Continuation bytes are skipped, so a two-byte letter such as é counts once and padding goes
    // by code points, not bytes.
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string FormatComposite(std::string_view format, const FormatParameters& parameters) {
    std::string out;
    out.reserve(format.size());
    size_t at = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (c == '}') {
            if (at + 1 < format.size() && format[at + 1] == '}') {
                out += '}';
                at += 2;
                continue;
            }
            throw FormatError("a '}' that closes nothing at offset " + std::to_string(at));
        }
        if (c != '{') {
            out += c;
            ++at;
            continue;
        }
        if (at + 1 < format.size() && format[at + 1] == '{') {
            out += '{';
            at += 2;
            continue;
        }

        // Keeps the offset of the '{' for the error messages while `at` moves on into the item.
        const size_t itemStart = at++;
        if (!IsDigitAt(format, at)) throw FormatError("a '{' without a parameter number at offset " + std::to_string(itemStart));
        const int index = ReadNumber(format, at, 999999);
        SkipSpaces(format, at);

        int width = 0;
        bool leftAligned = false;
        if (at < format.size() && format[at] == ',') {
            ++at;
            SkipSpaces(format, at);
            if (at < format.size() && format[at] == '-') {
                leftAligned = true;
                ++at;
            }
            if (!IsDigitAt(format, at)) throw FormatError("an alignment without a number at offset " + std::to_string(itemStart));
            width = ReadNumber(format, at, kMaxFormatWidth);
            SkipSpaces(format, at);
        }

        std::string_view itemFormat;
        if (at < format.size() && format[at] == ':') {
            const size_t from = ++at;
            // The format ends at the first '}', so in {0:N2}}} the item closes there and the
            // remaining pair prints one brace.
            while (at < format.size() && format[at] != '}') {
                if (format[at] == '{') throw FormatError("a '{' inside the format of the item at offset " + std::to_string(itemStart));
                ++at;
            }
            itemFormat = format.substr(from, at - from);
        }
        // Also catches stray characters after the index or the width, such as the x in {0x}.
        if (at >= format.size() || format[at] != '}')
            throw FormatError("the item at offset " + std::to_string(itemStart) + " is not closed");
        ++at;

        // Checked after the syntax, so a malformed item is reported as such even if its index is
        // out of range too.
        if (static_cast<size_t>(index) >= parameters.size())
            throw FormatError("{" + std::to_string(index) + "} with " + std::to_string(parameters.size()) +
                              (parameters.size() == 1 ? " parameter" : " parameters"));
        const std::string value = parameters.values()[static_cast<size_t>(index)].Format(itemFormat);
        const size_t length = CountCharacters(value);
        // The comparison keeps the unsigned subtraction from wrapping; a value longer than the
        // width is not cut. For abc, {0,5} puts two spaces in front and {0,-5} two behind.
        const size_t padding = static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
        if (!leftAligned) out.append(padding, ' ');
        out += value;
        if (leftAligned) out.append(padding, ' ');
    }
    return out;
}

}  // namespace rampion
