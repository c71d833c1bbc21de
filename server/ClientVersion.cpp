/*
 * Splits both versions at the dots into numbers and lets the first differing pair decide, so 1.10
 * is newer than 1.9.
 */
#include "ClientVersion.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace rampion::server {
namespace {

std::optional<std::vector<uint64_t>> Parts(std::string_view text) {
    std::vector<uint64_t> parts;
    if (text.empty()) return std::nullopt;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        uint64_t value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Parsing stops at the first non-digit, so the end pointer must be checked to refuse "2b";
        // a number too big for 64 bits sets ec.
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

bool IsOutdatedVersion(std::string_view version, std::string_view minimum) {
    const auto have = Parts(version);
    const auto need = Parts(minimum);
    // This test comes first: an unreadable version is outdated whatever the minimum, while an
    // unreadable minimum turns no readable version away.
    if (!have) return true;
    if (!need) return false;
    const size_t count = std::max(have->size(), need->size());
    for (size_t i = 0; i < count; ++i) {
        const uint64_t a = i < have->size() ? (*have)[i] : 0;
        const uint64_t b = i < need->size() ? (*need)[i] : 0;
        if (a != b) return a < b;
    }
    return false;
}

}  // namespace rampion::server
