#pragma once
// Seconds since the epoch (1 January 1970, 00:00:00 UTC) and back.
#include <chrono>
#include <cstdint>

namespace rampion::DateTimeUtils {

// The epoch plus `epochSeconds` seconds. Exact for every 64-bit count.
inline std::chrono::sys_seconds FromEpochSeconds(int64_t epochSeconds) {
    return std::chrono::sys_seconds(std::chrono::seconds(epochSeconds));
}

// The seconds from the epoch to `dateTime`, rounded to the nearest whole second; a time exactly
// halfway between two seconds goes to the even one (0.5 s gives 0, 1.5 s and 2.5 s give 2).
template <typename Duration>
int64_t ToEpochSeconds(std::chrono::sys_time<Duration> dateTime) {
    return std::chrono::round<std::chrono::seconds>(dateTime.time_since_epoch()).count();
}

}  // namespace rampion::DateTimeUtils
