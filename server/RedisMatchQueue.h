#pragma once
// The matchmaking queue shared by several lobbies through Redis. Every lobby puts its players in
// one list and runs the same Lua script to form matches, so a match forms in exactly one lobby
// (Redis runs a script alone) and may join players of different lobbies; the lobby that formed
// it forwards the other lobbies' frames through their mail lists.
//
// Waiting times are compared across processes, so the queue keeps them on a clock every lobby
// shares: the wall clock (machines of one deployment keep theirs in step), reached from the
// caller's steady `now` by an offset taken once.
//
// When Redis cannot be reached, players are not left waiting: those who asked then, and those
// waiting longer than a lone player may, come back as not matched.
#include <map>
#include <string>
#include <vector>

#include "MatchQueue.h"
#include "RedisConnection.h"

namespace rampion::server {

class RedisMatchQueue final : public MatchQueue {
public:
    // The offset that turns SteadyNowMs into wall-clock milliseconds.
    static Millis WallClockOffset();

    // `lobby` must be unique among the lobbies sharing the queue.
    RedisMatchQueue(RedisConnection& redis, MatchmakingRules rules, std::string lobby,
                    Millis sharedClockOffset = WallClockOffset());

    bool Enqueue(Searcher searcher) override;
    bool Remove(ConnectionId connection) override;
    MatchmakingOutcome Advance(Millis now) override;
    std::vector<Searcher> TakeAll() override;
    size_t waiting() const override { return waiting_.size(); }
    void Forward(const Searcher& to, std::string frame) override;
    std::vector<LobbyMail> TakeMail() override;

    const std::string& lobby() const { return lobby_; }

private:
    struct Waiting {
        Searcher searcher;
        // The queue entry as it stands in Redis, to take it out again.
        std::string entry;
    };

    void Heartbeat();
    Searcher Decode(const std::string& entry) const;
    void Forget(ConnectionId connection);

    RedisConnection& redis_;
    MatchmakingRules rules_;
    std::string lobby_;
    Millis offset_;
    std::map<ConnectionId, Waiting> waiting_;
    // Players who asked while Redis could not be reached: answered at the next Advance.
    std::vector<Searcher> unqueued_;
    // Entries that could not be taken out of Redis when they should have been.
    std::vector<std::string> stale_;
    Millis lastHeartbeat_ = 0;
    bool beating_ = false;
};

}  // namespace rampion::server
