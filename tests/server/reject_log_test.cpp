// The reject log names a source once a minute per reason, caps how many it names in a minute,
// and starts afresh the next: a flood never silences it for good.
#include <gtest/gtest.h>

#include <string>

#include "RejectLog.h"
#include "ServerLog.h"
#include "engine/core/Log.h"

namespace {

using namespace rampion;
using namespace rampion::server;

TEST(RejectLog, AFloodOfSourcesFillsAMinuteAndTheNextMinuteLogsAgain) {
    log::SetStdoutEnabled(false);
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    ServerMetrics metrics;
    Millis now = 0;
    RejectLog rejects(metrics, [&now] { return now; });

    for (size_t i = 0; i <= RejectLog::kRememberedPairs; ++i)
        rejects.Reject(RejectReason::UndecodableDatagram, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), "x");
    rejects.Reject(RejectReason::UndecodableDatagram, "192.0.2.1", "x");
    EXPECT_EQ(log.CountContaining("Rejected undecodable_datagram from"), RejectLog::kRememberedPairs);
    EXPECT_EQ(log.CountContaining("rejects are only counted"), 1u);

    // The same source again within the minute: counted only.
    now = RejectLog::kWindow - 1;
    rejects.Reject(RejectReason::UndecodableDatagram, "10.0.0.0", "x");
    EXPECT_EQ(log.CountContaining("Rejected undecodable_datagram from 10.0.0.0:"), 1u);

    now = RejectLog::kWindow;
    rejects.Reject(RejectReason::UndecodableDatagram, "192.0.2.1", "x");
    rejects.Reject(RejectReason::UndecodableDatagram, "10.0.0.0", "x");
    EXPECT_EQ(log.CountContaining("from 192.0.2.1:"), 1u);
    EXPECT_EQ(log.CountContaining("Rejected undecodable_datagram from 10.0.0.0:"), 2u);
    EXPECT_EQ(metrics.Rejects(RejectReason::UndecodableDatagram), RejectLog::kRememberedPairs + 5);
}

}  // namespace
