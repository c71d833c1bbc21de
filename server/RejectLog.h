#pragma once
// Turns away bad input: counts it by reason and logs it the first time a source shows that
// reason, so a flood of garbage from one address costs one log line, not one per datagram.
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "ServerMetrics.h"

namespace rampion::server {

class RejectLog {
public:
    // How many (source, reason) pairs are remembered; beyond that rejects are only counted.
    static constexpr size_t kRememberedPairs = 4096;

    explicit RejectLog(ServerMetrics& metrics) : metrics_(metrics) {}

    // `detail` must never carry a secret (a token, a key): it goes into the log.
    void Reject(RejectReason reason, std::string_view source, std::string_view detail);

private:
    ServerMetrics& metrics_;
    std::mutex mutex_;
    std::set<std::pair<std::string, RejectReason>> logged_;
    bool saturated_ = false;
};

}  // namespace rampion::server
