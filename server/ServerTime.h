#pragma once
// The server's time: milliseconds on a monotonic clock. The logic takes it as an argument, so
// tests step it by hand; only the socket layer reads the real clock.
#include <chrono>
#include <cstdint>
#include <string>

namespace rampion::server {

using Millis = int64_t;

inline Millis SteadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Wall-clock time as ISO 8601 UTC text, for the timestamps of lobby messages.
std::string UtcTimestamp();

}  // namespace rampion::server
