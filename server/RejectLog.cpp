/*
 * Counts every reject, then decides under the lock whether it earns a log line, which is written
 * after the lock is released.
 */
#include "RejectLog.h"

#include <fmt/format.h>

#include "ServerLog.h"

namespace rampion::server {

void RejectLog::Reject(RejectReason reason, std::string_view source, std::string_view detail) {
    metrics_.Count(reason);
    std::string line;
    {
        std::lock_guard lock(mutex_);
        const Millis now = clock_();
        // A window opens at the first reject after the last one ran out, not on the clock's
        // minute.
        if (!started_ || now - windowStart_ >= kWindow) {
            started_ = true;
            windowStart_ = now;
            logged_.clear();
            saturated_ = false;
        }
        if (saturated_) return;
        // Checked before the pair is looked up, so once the set is full even a known pair triggers
        // the one notice.
        if (logged_.size() >= kRememberedPairs) {
            saturated_ = true;
            line = fmt::format("Rejected input from {} sources this minute; until the next one rejects are only "
                               "counted",
                               kRememberedPairs);
        } else if (logged_.emplace(std::string(source), reason).second) {
            line = fmt::format("Rejected {} from {}: {} (further ones from this source are only counted for a minute)",
                               ToString(reason), source, detail);
        }
    }
    if (!line.empty()) log::Warning(line);
}

}  // namespace rampion::server
