#pragma once
// Turns away bad input: counts it by reason and logs it the first time a source shows that
// reason in a minute, so a flood of garbage from one address costs a log line a minute, not one
// per datagram. A minute logs at most so many (source, reason) pairs, and says when it stops;
// the next minute starts afresh, so a source seen long after a flood is still named.
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "ServerMetrics.h"
#include "ServerTime.h"

namespace rampion::server {

class RejectLog {
public:
    // How many (source, reason) pairs one window logs; beyond that its rejects are only counted.
    static constexpr size_t kRememberedPairs = 4096;
    static constexpr Millis kWindow = 60 * 1000;

    using Clock = std::function<Millis()>;
    explicit RejectLog(ServerMetrics& metrics, Clock clock = SteadyNowMs)
        : metrics_(metrics), clock_(std::move(clock)) {}

    // `detail` must never carry a secret (a token, a key): it goes into the log.
    void Reject(RejectReason reason, std::string_view source, std::string_view detail);

private:
    ServerMetrics& metrics_;
    Clock clock_;
    std::mutex mutex_;
    std::set<std::pair<std::string, RejectReason>> logged_;
    bool saturated_ = false;
    bool started_ = false;
    Millis windowStart_ = 0;
};

}  // namespace rampion::server
