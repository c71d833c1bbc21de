#pragma once
// A match server's side of Redis, on a thread of its own: it keeps the server's entry (public
// host, port and load) alive with a heartbeat, takes the setups lobbies placed on it and hands
// each to `onSetup` (which must post it to the match server's own thread). Stopping takes the
// entry out, so no lobby places a match on a server that is going away.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "MatchServerDirectory.h"
#include "MatchSetup.h"
#include "RedisConnection.h"

namespace rampion::server {

struct MatchFeedConfig {
    // Unique among the match servers sharing the Redis.
    std::string id;
    MatchAddress address;
    Millis heartbeatInterval = 1000;
    // An entry whose heartbeat stopped expires after this.
    Millis entryLifetime = 5000;
    // How long one wait for a setup blocks, which is also how long Stop may take.
    Millis pollMs = 500;
};

class RedisMatchFeed {
public:
    using LoadFunction = std::function<int64_t()>;
    using SetupFunction = std::function<void(MatchSetup)>;

    RedisMatchFeed(RedisAddress redis, MatchFeedConfig config, LoadFunction load, SetupFunction onSetup);
    ~RedisMatchFeed();
    RedisMatchFeed(const RedisMatchFeed&) = delete;
    RedisMatchFeed& operator=(const RedisMatchFeed&) = delete;

    void Start();
    // Waits for the thread; from any thread but the feed's own.
    void Stop();
    // Whether the entry was written at least once since Start (for tests and start-up logs).
    bool registered() const { return registered_.load(); }
    // Whether Redis answered the feed's last command (from any thread).
    bool reachable() const { return reachable_.load(); }

private:
    void Loop();
    void Beat();

    RedisConnection redis_;
    MatchFeedConfig config_;
    LoadFunction load_;
    SetupFunction onSetup_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> registered_{false};
    std::atomic<bool> reachable_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
};

}  // namespace rampion::server
