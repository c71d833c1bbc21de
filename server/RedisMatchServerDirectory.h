#pragma once
// The match servers registered in Redis, as a lobby sees them: a match goes to the least loaded
// one whose entry has not expired. Picking, counting the new match into its load and handing it
// its setup is one Lua script, so lobbies placing at the same moment spread their matches
// instead of all picking the same server before its next heartbeat.
#include "MatchServerDirectory.h"
#include "RedisConnection.h"

namespace rampion::server {

class RedisMatchServerDirectory final : public MatchServerDirectory {
public:
    explicit RedisMatchServerDirectory(RedisConnection& redis) : redis_(redis) {}

    std::optional<MatchAddress> Place(MatchSetup setup, Millis now) override;

private:
    RedisConnection& redis_;
};

}  // namespace rampion::server
