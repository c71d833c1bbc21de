#pragma once
// Login tokens in Redis, shared by every lobby: each token is a key holding its nickname that
// Redis itself expires at the end of the token's life.
#include "RedisConnection.h"
#include "TokenStore.h"

namespace rampion::server {

class RedisTokenStore final : public TokenStore {
public:
    RedisTokenStore(RedisConnection& redis, RandomSource& random, Millis lifetime)
        : redis_(redis), random_(random), lifetime_(lifetime) {}

    std::optional<std::string> Issue(std::string nickname, Millis now) override;
    std::optional<TokenHolder> Find(std::string_view token, Millis now, bool* unavailable = nullptr) override;
    bool Healthy() override;

private:
    RedisConnection& redis_;
    RandomSource& random_;
    Millis lifetime_;
};

}  // namespace rampion::server
