#pragma once
// Composite formatting of the texts in the localization files: "{0}" is the first parameter,
// "{1,-8}" the second left-aligned in eight characters, "{0,5:F2}" a number right-aligned with two
// decimals, "{{" and "}}" literal braces. Translators know the syntax from .NET's String.Format,
// and the files are written in it, so it is followed closely:
//
//   - an item is "{" index [spaces] ["," [spaces] ["-"] width [spaces]] [":" format] "}";
//   - the format part runs to the first "}" and may not hold a "{";
//   - a lone "{" or "}", an index without a parameter, or anything else out of place is an error.
//
// Numbers are written as the invariant culture writes them (a point for decimals, commas between
// thousands, halves rounded away from zero: 2.5 with F0 is "3"). The number formats D, F, N and X, each with an optional precision of up to 99, are
// understood; any other format writes the value plainly, and strings ignore the format. Widths
// count characters (code points), not bytes, and are at most kMaxFormatWidth: a text label has no
// room for more, and a wider one in a player's file must not ask for megabytes.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace rampion {

inline constexpr int kMaxFormatWidth = 1000;

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value to put into a text: a string, a whole number or a floating-point number.
class FormatParameter {
public:
    FormatParameter(std::string text) : value_(std::move(text)) {}
    FormatParameter(std::string_view text) : value_(std::string(text)) {}
    FormatParameter(const char* text) : value_(std::string(text ? text : "")) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    FormatParameter(T number) : value_(static_cast<int64_t>(number)) {}
    // A float stays one, so that 0.1f is written "0.1" and not as the double it widens to.
    FormatParameter(float number) : value_(number) {}
    FormatParameter(double number) : value_(number) {}
    // "True" and "False", as .NET writes a bool. A template, so that a pointer or a char does
    // not quietly become one.
    template <typename T>
        requires std::is_same_v<T, bool>
    FormatParameter(T flag) : value_(std::string(flag ? "True" : "False")) {}
    FormatParameter(char) = delete;

    // The value written with a format (empty for none); an unknown format writes it plainly.
    std::string Format(std::string_view format) const;

private:
    std::variant<std::string, int64_t, double, float> value_;
};

// The parameter list of a text: written in place ({"Bob", 3}) or taken from a list of strings.
class FormatParameters {
public:
    FormatParameters() = default;
    FormatParameters(std::initializer_list<FormatParameter> values) : values_(values) {}
    FormatParameters(std::vector<FormatParameter> values) : values_(std::move(values)) {}
    FormatParameters(const std::vector<std::string>& texts) : values_(texts.begin(), texts.end()) {}

    const std::vector<FormatParameter>& values() const { return values_; }
    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }

private:
    std::vector<FormatParameter> values_;
};

// The format with its items replaced by the parameters; FormatError when the format is not valid
// or names a parameter that is not there.
std::string FormatComposite(std::string_view format, const FormatParameters& parameters);

// Code points in UTF-8 text (continuation bytes not counted).
size_t CountCharacters(std::string_view utf8);

}  // namespace rampion
