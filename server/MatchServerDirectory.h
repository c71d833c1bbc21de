#pragma once
// Where a lobby places the matches it forms and tells its players to race: the match server of
// this process (LocalMatchServer), or the least loaded of the match servers registered in Redis
// (RedisMatchServerDirectory).
#include <cstdint>
#include <optional>
#include <string>

#include "MatchSetup.h"

namespace rampion::server {

struct MatchAddress {
    std::string host;
    uint16_t port = 0;
};

class MatchServerDirectory {
public:
    virtual ~MatchServerDirectory() = default;
    // Hands the match to a match server; none when no match server can take it now.
    virtual std::optional<MatchAddress> Place(MatchSetup setup, Millis now) = 0;
};

class LocalMatchServer final : public MatchServerDirectory {
public:
    LocalMatchServer(MatchHost& host, MatchAddress address) : host_(host), address_(std::move(address)) {}

    std::optional<MatchAddress> Place(MatchSetup setup, Millis now) override {
        host_.CreateMatch(std::move(setup), now);
        return address_;
    }

private:
    MatchHost& host_;
    MatchAddress address_;
};

}  // namespace rampion::server
