/*
 * Loads the notices from JSON, keeps them sorted by sequence and picks out those a player has not
 * seen. Loading is all or nothing: one bad record throws and no notices are returned.
 */
#include "Notices.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace rampion::server {

Notices::Notices(std::vector<ServerInfoMessage> notices) : notices_(std::move(notices)) {
    // Stable, so notices with the same sequence stay in file order.
    std::stable_sort(notices_.begin(), notices_.end(),
                     [](const ServerInfoMessage& a, const ServerInfoMessage& b) { return a.sequence < b.sequence; });
}

Notices Notices::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot be read", path.string()));
    std::ostringstream text;
    // An empty file leaves the text empty, which Parse then refuses as not JSON; an empty list is
    // accepted.
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

Notices Notices::Parse(std::string_view jsonText, std::string_view source) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(fmt::format("{}: not JSON: {}", source, error.what()));
    }
    if (!document.is_array()) throw std::runtime_error(fmt::format("{}: expected a list of notices", source));
    std::vector<ServerInfoMessage> notices;
    for (size_t i = 0; i < document.size(); ++i) {
        try {
            notices.push_back(document[i].get<ServerInfoMessage>());
        } catch (const std::exception& error) {
            // Counts from 0: a fault in the second record is reported as notice 1.
            throw std::runtime_error(fmt::format("{}: notice {}: {}", source, i, error.what()));
        }
    }
    return Notices(std::move(notices));
}

// Strictly above: with sequences 1, 2 and 3, After(1) gives 2 and 3, and After(3) gives nothing.
std::vector<ServerInfoMessage> Notices::After(int32_t infoSequence) const {
    std::vector<ServerInfoMessage> newer;
    for (const auto& notice : notices_)
        if (notice.sequence > infoSequence) newer.push_back(notice);
    return newer;
}

}  // namespace rampion::server
