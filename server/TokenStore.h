#pragma once
// The bearer tokens of anonymous logins. A token is 256 random bits and lives for a fixed time;
// the lobby's WebSocket accepts only a token this store issued and that has not yet expired.
// Tokens are secrets: nothing here logs one.
#include <cstddef>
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
};

class TokenStore {
public:
    static constexpr size_t kTokenBytes = 32;

    TokenStore(RandomSource& random, Millis lifetime) : random_(random), lifetime_(lifetime) {}

    std::string Issue(std::string nickname, Millis now);
    // The holder of a known token that has not expired at `now`.
    std::optional<TokenHolder> Find(std::string_view token, Millis now) const;
    // Forgets every expired token.
    void Prune(Millis now);
    size_t size() const { return tokens_.size(); }

private:
    RandomSource& random_;
    Millis lifetime_;
    std::unordered_map<std::string, TokenHolder> tokens_;
};

}  // namespace rampion::server
