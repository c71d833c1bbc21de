#pragma once
// The queue of players looking for a match. A match forms as soon as `matchSize` players wait,
// or, once the longest-waiting player has waited `matchWait`, with everyone waiting (two at
// least). A player still alone after `noMatchAfter` is told that there is nobody to race; that
// comes before the client's own fallback to an offline race, so the client is never left waiting.
//
// Time is an argument: the lobby calls Advance from a timer, tests call it with the times they
// want.
#include <cstddef>
#include <deque>
#include <vector>

#include "MatchQueue.h"

namespace rampion::server {

class Matchmaker final : public MatchQueue {
public:
    explicit Matchmaker(MatchmakingRules rules) : rules_(rules) {}

    bool Enqueue(Searcher searcher) override;
    bool Remove(ConnectionId connection) override;
    MatchmakingOutcome Advance(Millis now) override;
    std::vector<Searcher> TakeAll() override;

    size_t waiting() const override { return queue_.size(); }
    const MatchmakingRules& rules() const { return rules_; }

private:
    std::vector<Searcher> TakeFront(size_t count);

    MatchmakingRules rules_;
    std::deque<Searcher> queue_;
};

}  // namespace rampion::server
