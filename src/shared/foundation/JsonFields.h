#pragma once
// Reading the fields of a plain record from JSON, the way every record of the game reads them:
// a missing key leaves the field as it is (callers start from a new record, so it keeps its
// default), an unknown key is ignored, and a value of the wrong type is an error that names the
// record and the field, so that the caller can log one clear line and carry on.
//
// Include this from .cpp files only; it pulls in the whole JSON library.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/foundation/JsonFieldError.h"

namespace rampion {

namespace json_fields {

inline std::string Where(std::string_view record, std::string_view key) {
    std::string where(record);
    if (!key.empty()) {
        where += '.';
        where += key;
    }
    return where;
}

template <class Json>
[[noreturn]] void Fail(const std::string& where, std::string_view expected, const Json& value) {
    throw JsonFieldError(where + ": expected " + std::string(expected) + ", got " + value.type_name());
}

// The record itself must be an object.
template <class Json>
void RequireObject(const Json& value, std::string_view record) {
    if (!value.is_object()) Fail(std::string(record), "an object", value);
}

template <class Json>
void ReadValue(const Json& value, const std::string& where, bool& out) {
    if (!value.is_boolean()) Fail(where, "a boolean", value);
    out = value.template get<bool>();
}

// Integers are 32-bit: a fraction or a value outside that range is rejected, never truncated.
template <class Json>
void ReadValue(const Json& value, const std::string& where, int32_t& out) {
    if (!value.is_number_integer()) Fail(where, "an integer", value);
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const bool fits = value.is_number_unsigned()
                          ? value.template get<uint64_t>() <= static_cast<uint64_t>(kMax)
                          : value.template get<int64_t>() >= kMin && value.template get<int64_t>() <= kMax;
    if (!fits) throw JsonFieldError(where + ": " + value.dump() + " does not fit a 32-bit integer");
    out = static_cast<int32_t>(value.template get<int64_t>());
}

template <class Json>
void ReadValue(const Json& value, const std::string& where, std::string& out) {
    if (!value.is_string()) Fail(where, "a string", value);
    out = value.template get<std::string>();
}

// A nested record, through its own from_json; its error is prefixed with where it sits, e.g.
// "JoinMatchMessage.players[1]: PlayerProperties.index: expected an integer, got string".
template <class Json, class T>
void ReadValue(const Json& value, const std::string& where, T& out) {
    try {
        out = value.template get<T>();
    } catch (const JsonFieldError& error) {
        throw JsonFieldError(where + ": " + error.what());
    }
}

template <class Json, class T>
void ReadValue(const Json& value, const std::string& where, std::vector<T>& out) {
    if (!value.is_array()) Fail(where, "an array", value);
    std::vector<T> items;
    items.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        T item{};
        ReadValue(value[i], where + "[" + std::to_string(i) + "]", item);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

// Reads object[key] into out when the key is present.
template <class Json, class T>
void Read(const Json& object, std::string_view record, const char* key, T& out) {
    const auto it = object.find(key);
    if (it == object.end()) return;
    ReadValue(*it, Where(record, key), out);
}

}  // namespace json_fields
}  // namespace rampion
