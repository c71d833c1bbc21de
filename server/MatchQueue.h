#pragma once
// Where a lobby's players wait for a match: in this process (Matchmaker), or in a queue that
// several lobbies share (RedisMatchQueue), where a match may join players of different lobbies.
// A player's frames go to the lobby that holds its connection; for players of other lobbies the
// queue carries them there (Forward here, TakeMail there).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ServerTime.h"
#include "shared/match/PlayerProperties.h"

namespace rampion::server {

using ConnectionId = uint64_t;

struct MatchmakingRules {
    size_t matchSize = 4;
    Millis matchWait = 4000;
    Millis noMatchAfter = 8000;
};

struct Searcher {
    ConnectionId connection = 0;
    // The lobby holding the connection; empty for this lobby.
    std::string lobby;
    // type, outfit and nickname; the index is given when the match forms.
    PlayerProperties player;
    Millis since = 0;
};

struct MatchmakingOutcome {
    // Each formed match in queue order; the first player gets index 0.
    std::vector<std::vector<Searcher>> matches;
    std::vector<Searcher> noMatchFound;
};

// A frame another lobby sent to one of this lobby's connections.
struct LobbyMail {
    ConnectionId connection = 0;
    std::string frame;
};

class MatchQueue {
public:
    virtual ~MatchQueue() = default;

    // False when the connection is already waiting (the earlier request stands).
    virtual bool Enqueue(Searcher searcher) = 0;
    // True when the connection was waiting.
    virtual bool Remove(ConnectionId connection) = 0;
    // The matches that formed and the players that waited alone too long; they leave the queue.
    virtual MatchmakingOutcome Advance(Millis now) = 0;
    // This lobby's waiting players, oldest first; they leave the queue.
    virtual std::vector<Searcher> TakeAll() = 0;
    // This lobby's waiting players.
    virtual size_t waiting() const = 0;

    // A frame for a player of another lobby (`to.lobby` not empty).
    virtual void Forward(const Searcher& /*to*/, std::string /*frame*/) {}
    // Frames other lobbies forwarded to this one's players, who no longer wait.
    virtual std::vector<LobbyMail> TakeMail() { return {}; }
};

}  // namespace rampion::server
