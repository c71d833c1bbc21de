/*
 * Keeps the waiting players in one queue and lets Advance cut matches from its front. New
 * searchers join at the back and at most once per connection, so the front is the longest wait and
 * the only one the timeouts need to look at.
 */
#include "Matchmaker.h"

#include <algorithm>

namespace rampion::server {

bool Matchmaker::Enqueue(Searcher searcher) {
    const bool present = std::any_of(queue_.begin(), queue_.end(),
                                     [&](const Searcher& s) { return s.connection == searcher.connection; });
    if (present) return false;
    queue_.push_back(std::move(searcher));
    return true;
}

bool Matchmaker::Remove(ConnectionId connection) {
    const auto found =
        std::find_if(queue_.begin(), queue_.end(), [&](const Searcher& s) { return s.connection == connection; });
    if (found == queue_.end()) return false;
    queue_.erase(found);
    return true;
}

// `count` must not exceed the queue's length: nothing here checks it, and the iterators would run
// past the end.
std::vector<Searcher> Matchmaker::TakeFront(size_t count) {
    std::vector<Searcher> taken(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return taken;
}

std::vector<Searcher> Matchmaker::TakeAll() { return TakeFront(queue_.size()); }

MatchmakingOutcome Matchmaker::Advance(Millis now) {
    MatchmakingOutcome outcome;
    // At least 2, because a size of 0 would keep the loop below running forever and 1 would race
    // players alone.
    const size_t size = std::max<size_t>(rules_.matchSize, 2);
    while (queue_.size() >= size) outcome.matches.push_back(TakeFront(size));
    // The queue is in arrival order, so its front has waited longest.
    if (queue_.size() >= 2 && now - queue_.front().since >= rules_.matchWait)
        outcome.matches.push_back(TakeFront(queue_.size()));
    // Runs after both match rules, so a second player who arrives in time still gives a match.
    if (queue_.size() == 1 && now - queue_.front().since >= rules_.noMatchAfter) {
        outcome.noMatchFound.push_back(queue_.front().connection);
        queue_.pop_front();
    }
    return outcome;
}

}  // namespace rampion::server
