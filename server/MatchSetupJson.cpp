/*
 * Writes a match setup as one JSON object and reads it back. The object holds the secret as hex,
 * the runner ids as an array, and the level, players and update interval as a join message. Ids
 * and players travel as two parallel lists that the reader joins again by position, and it throws
 * rather than return a partial setup.
 */
#include "MatchSetupJson.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "shared/net/LobbyMessages.h"

namespace rampion::server {
namespace {

// Lower case only, as the writer produces: 'c' gives 12, while 'C' gives -1 and the setup is
// refused.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string MatchSetupToJson(const MatchSetup& setup) {
    // The level and the players travel as the assignment the clients get, so that both sides
    // read them with the same code.
    JoinMatchMessage players;
    players.levelProperties = setup.level;
    for (const MatchRunner& runner : setup.runners) players.players.push_back(runner.player);
    players.updateInterval = setup.updateIntervalMs;
    nlohmann::json json;
    std::string secret;
    // Two digits even for small bytes, 0x0a as "0a", so the text always has the 18 characters the
    // reader demands.
    for (const uint8_t byte : setup.secret) secret += fmt::format("{:02x}", byte);
    json["secret"] = secret;
    json["ids"] = nlohmann::json::array();
    for (const MatchRunner& runner : setup.runners) json["ids"].push_back(runner.id);
    // Parsed again so that it nests as an object instead of a quoted string.
    json["match"] = nlohmann::json::parse(players.ToJson());
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

MatchSetup MatchSetupFromJson(std::string_view text) {
    try {
        const auto json = nlohmann::json::parse(text);
        MatchSetup setup;
        const std::string secret = json.at("secret").get<std::string>();
        if (secret.size() != 2 * kSecretSize) throw std::runtime_error("the secret is not 9 bytes");
        for (size_t i = 0; i < kSecretSize; ++i) {
            const int high = HexDigit(secret[2 * i]);
            const int low = HexDigit(secret[2 * i + 1]);
            if (high < 0 || low < 0) throw std::runtime_error("the secret is not hex");
            // "a3" becomes 10 * 16 + 3 = 163.
            setup.secret[i] = static_cast<uint8_t>(high * 16 + low);
        }
        const JoinMatchMessage players = JoinMatchMessage::FromJson(json.at("match").dump());
        if (!players.levelProperties) throw std::runtime_error("no level");
        setup.level = *players.levelProperties;
        setup.updateIntervalMs = players.updateInterval;
        const auto& ids = json.at("ids");
        // Equal sizes keep the index into the players below in range.
        if (!ids.is_array() || ids.size() != players.players.size() || ids.empty())
            throw std::runtime_error("runner ids and players differ");
        for (size_t i = 0; i < ids.size(); ++i) {
            MatchRunner runner;
            runner.id = ids[i].get<std::string>();
            runner.player = players.players[i];
            if (runner.id.empty() || runner.player.index != static_cast<int32_t>(i))
                throw std::runtime_error("runners out of order");
            setup.runners.push_back(std::move(runner));
        }
        return setup;
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error(std::string("not a match setup: ") + error.what());
    }
}

}  // namespace rampion::server
