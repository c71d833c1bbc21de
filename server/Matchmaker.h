#pragma once
// The queue of players looking for a match. A match forms as soon as `matchSize` players wait,
// or, once the longest-waiting player has waited `matchWait`, with everyone waiting (two at
// least). A player still alone after `noMatchAfter` is told that there is nobody to race; that
// comes before the client's own fallback to an offline race, so the client is never left waiting.
//
// Time is an argument: the lobby calls Advance from a timer, tests call it with the times they
// want.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "ServerTime.h"
#include "game/match/PlayerProperties.h"

namespace rampion::server {

using ConnectionId = uint64_t;

struct MatchmakingRules {
    size_t matchSize = 4;
    Millis matchWait = 4000;
    Millis noMatchAfter = 8000;
};

struct Searcher {
    ConnectionId connection = 0;
    // type, outfit and nickname; the index is given when the match forms.
    PlayerProperties player;
    Millis since = 0;
};

struct MatchmakingOutcome {
    // Each formed match in queue order; the first player gets index 0.
    std::vector<std::vector<Searcher>> matches;
    std::vector<ConnectionId> noMatchFound;
};

class Matchmaker {
public:
    explicit Matchmaker(MatchmakingRules rules) : rules_(rules) {}

    // False when the connection is already waiting (the earlier request stands).
    bool Enqueue(Searcher searcher);
    // True when the connection was waiting.
    bool Remove(ConnectionId connection);
    MatchmakingOutcome Advance(Millis now);
    // Everyone who waits, oldest first; they leave the queue.
    std::vector<Searcher> TakeAll();

    size_t waiting() const { return queue_.size(); }
    const MatchmakingRules& rules() const { return rules_; }

private:
    std::vector<Searcher> TakeFront(size_t count);

    MatchmakingRules rules_;
    std::deque<Searcher> queue_;
};

}  // namespace rampion::server
