#include "TokenStore.h"

#include <iterator>

namespace rampion::server {

namespace {
// Pruning on every login would make a login cost as much as the store is large.
constexpr size_t kPruneAbove = 1024;
}  // namespace

std::string TokenStore::Issue(std::string nickname, Millis now) {
    if (tokens_.size() >= kPruneAbove) Prune(now);
    std::string token = random_.Hex(kTokenBytes);
    tokens_[token] = TokenHolder{std::move(nickname), now + lifetime_};
    return token;
}

std::optional<TokenHolder> TokenStore::Find(std::string_view token, Millis now) const {
    const auto found = tokens_.find(std::string(token));
    if (found == tokens_.end() || now >= found->second.expiresAt) return std::nullopt;
    return found->second;
}

void TokenStore::Prune(Millis now) {
    for (auto it = tokens_.begin(); it != tokens_.end();) it = now >= it->second.expiresAt ? tokens_.erase(it) : std::next(it);
}

}  // namespace rampion::server
