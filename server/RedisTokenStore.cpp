/*
 * Issues tokens as Redis keys that expire and looks them up again, keeping no copy here. When
 * Redis fails both return nothing, and Find can also report the failure.
 */
#include "RedisTokenStore.h"

#include <algorithm>

#include "RedisKeys.h"

namespace rampion::server {
namespace {

// Only what Issue makes can be a token: anything else is not worth asking Redis about.
bool LooksLikeToken(std::string_view token) {
    // Hex takes two characters per byte; upper case is refused.
    return token.size() == 2 * TokenStore::kTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::optional<std::string> RedisTokenStore::Issue(std::string nickname, Millis) {
    std::string token = random_.Hex(kTokenBytes);
    try {
        redis_.Command({"SET", redis_keys::Token(token), nickname, "PX", std::to_string(lifetime_)});
    } catch (const RedisError&) {
        return std::nullopt;
    }
    return token;
}

std::optional<TokenHolder> RedisTokenStore::Find(std::string_view token, Millis now, bool* unavailable) {
    if (!LooksLikeToken(token)) return std::nullopt;
    // The nickname and the time left in one round trip.
    static const std::string kScript = R"(
local nickname = redis.call('GET', KEYS[1])
if not nickname then return false end
return {nickname, redis.call('PTTL', KEYS[1])}
)";
    RedisReply reply;
    try {
        reply = redis_.Command({"EVAL", kScript, "1", redis_keys::Token(token)});
    } catch (const RedisError&) {
        // Tells an outage from an unknown token. It is never set to false here, so the caller must
        // clear it first.
        if (unavailable) *unavailable = true;
        return std::nullopt;
    }
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2) return std::nullopt;
    const int64_t left = reply.elements[1].integer;
    // PTTL gives -1 for a key without expiry, which is refused too.
    if (left <= 0) return std::nullopt;
    // Redis gives the time left, so it is added to the caller's clock: now 10000 with 2500 left
    // ends at 12500.
    return TokenHolder{reply.elements[0].text, now + left, {}};
}

bool RedisTokenStore::Healthy() {
    try {
        redis_.Command({"PING"});
        return true;
    } catch (const RedisError&) {
        return false;
    }
}

}  // namespace rampion::server
