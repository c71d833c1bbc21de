#pragma once
// A match as the lobby hands it to a match server: who races, on which track, and the secret
// every client derives the match's scrambling key from.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ServerTime.h"
#include "shared/match/LevelProperties.h"
#include "shared/match/PlayerProperties.h"

namespace rampion::server {

inline constexpr size_t kSecretSize = 9;
using MatchSecret = std::array<uint8_t, kSecretSize>;

struct MatchRunner {
    // The runner's identity in its datagrams; unguessable, one per runner.
    std::string id;
    // type (server name), outfit, cleaned nickname, match index.
    PlayerProperties player;
};

struct MatchSetup {
    MatchSecret secret{};
    // The server names and track parameters the clients receive.
    LevelProperties level;
    // In match-index order: runners[i].player.index == i.
    std::vector<MatchRunner> runners;
    int32_t updateIntervalMs = 50;
};

// Where the lobby places its matches.
class MatchHost {
public:
    virtual ~MatchHost() = default;
    virtual void CreateMatch(MatchSetup setup, Millis now) = 0;
};

}  // namespace rampion::server
