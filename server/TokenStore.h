#pragma once
// The bearer tokens of anonymous logins. A token is 256 random bits and lives for a fixed time;
// the lobby's WebSocket accepts only a token that was issued and has not yet expired. Tokens are
// secrets: nothing here logs one.
//
// One process keeps them in memory; lobbies that share players keep them in Redis
// (RedisTokenStore), so that a player may log in at one lobby and connect to another.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "RandomSource.h"
#include "ServerTime.h"

namespace rampion::server {

struct TokenHolder {
    // The login's cleaned nickname.
    std::string nickname;
    Millis expiresAt = 0;
    // The token itself, set by the lobby that admitted it: a secret, never logged.
    std::string token;
};

class TokenStore {
public:
    static constexpr size_t kTokenBytes = 32;

    virtual ~TokenStore() = default;
    // A fresh token, or none when it cannot be stored now.
    virtual std::optional<std::string> Issue(std::string nickname, Millis now) = 0;
    // The holder of a known token that has not expired at `now`. `unavailable`, when given, is
    // set when the store could not be asked (the token may well be valid).
    virtual std::optional<TokenHolder> Find(std::string_view token, Millis now, bool* unavailable = nullptr) = 0;
    // Whether tokens can be issued and looked up now.
    virtual bool Healthy() { return true; }
    // Forgets every expired token (a store whose tokens expire by themselves does nothing).
    virtual void Prune(Millis /*now*/) {}
};

class MemoryTokenStore final : public TokenStore {
public:
    MemoryTokenStore(RandomSource& random, Millis lifetime) : random_(random), lifetime_(lifetime) {}

    std::optional<std::string> Issue(std::string nickname, Millis now) override;
    std::optional<TokenHolder> Find(std::string_view token, Millis now, bool* unavailable = nullptr) override;
    // Forgets the tokens that expired by `now`, oldest first: it touches only those.
    void Prune(Millis now) override;
    size_t size() const { return tokens_.size(); }

private:
    RandomSource& random_;
    Millis lifetime_;
    std::unordered_map<std::string, TokenHolder> tokens_;
    // Every token in the order it was issued, which is the order they expire in (one lifetime
    // for all), so that issuing costs the same however many tokens are alive.
    std::deque<std::pair<Millis, std::string>> expiries_;
};

}  // namespace rampion::server
