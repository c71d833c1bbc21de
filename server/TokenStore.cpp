/*
 * Keeps tokens in a hash map for lookup and in an issue-ordered queue for expiry; issuing one
 * first clears those out of date.
 */
#include "TokenStore.h"

namespace rampion::server {

std::optional<std::string> MemoryTokenStore::Issue(std::string nickname, Millis now) {
    Prune(now);
    std::string token = random_.Hex(kTokenBytes);
    tokens_[token] = TokenHolder{std::move(nickname), now + lifetime_, {}};
    expiries_.emplace_back(now + lifetime_, token);
    return token;
}

std::optional<TokenHolder> MemoryTokenStore::Find(std::string_view token, Millis now, bool*) {
    const auto found = tokens_.find(std::string(token));
    // An expired entry stays until the next Prune, so the time is checked here too: issued at 500
    // with a lifetime of 1000, a token is found at 1499 but not at 1500.
    if (found == tokens_.end() || now >= found->second.expiresAt) return std::nullopt;
    return found->second;
}

void MemoryTokenStore::Prune(Millis now) {
    while (!expiries_.empty() && now >= expiries_.front().first) {
        const auto found = tokens_.find(expiries_.front().second);
        // The same token drawn twice would leave two places here, for one entry.
        if (found != tokens_.end() && now >= found->second.expiresAt) tokens_.erase(found);
        expiries_.pop_front();
    }
}

}  // namespace rampion::server
