/*
 * Formats the wall clock as UTC to the second. gmtime_r fills a local struct, so concurrent calls
 * share no buffer.
 */
#include "ServerTime.h"

#include <ctime>

#include <fmt/format.h>

namespace rampion::server {

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    // tm counts years from 1900 and months from 0.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace rampion::server
