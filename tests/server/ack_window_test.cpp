/*
 * Feeds sequence numbers into an AckWindow and checks each receipt, the highest sequence and the
 * 32-bit field of earlier arrivals. Bit n of that field stands for sequence Ack() - 1 - n, so
 * results depend on the order of Record calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AckWindow.h"

namespace {

using rampion::server::AckWindow;
using Receipt = AckWindow::Receipt;

TEST(AckWindowTest, AcksTheHighestSequenceAndMarksTheOnesBeforeIt) {
    AckWindow window;
    for (const uint32_t sequence : {0u, 1u, 2u, 4u}) EXPECT_EQ(window.Record(sequence), Receipt::Newest);
    EXPECT_EQ(window.Ack(), 4u);
    // 3 missing (bit 0), 2, 1 and 0 arrived (bits 1 to 3).
    EXPECT_EQ(window.AckField(), 0b1110);
    // A late arrival only fills its gap: 4 - 1 - 3 = 0 sets bit 0, while the highest stays 4.
    EXPECT_EQ(window.Record(3), Receipt::Late);
    EXPECT_EQ(window.AckField(), 0b1111);
}

TEST(AckWindowTest, TellsDuplicatesAndStragglersFromNewDatagrams) {
    struct Case {
        std::vector<uint32_t> before;
        uint32_t sequence;
        Receipt expected;
    };
    // Age outranks repetition: after 0 and 100, a second 0 is 100 behind, so it is TooOld and not
    // Duplicate.
    const Case cases[] = {
        {{5}, 5, Receipt::Duplicate},
        {{5, 6}, 5, Receipt::Duplicate},
        {{3}, 2, Receipt::Late},
        {{40}, 8, Receipt::Late},    // 32 behind: the window's last bit
        {{40}, 7, Receipt::TooOld},  // 33 behind
        {{0, 100}, 0, Receipt::TooOld},
        {{}, 1000000, Receipt::Newest},  // a client may start anywhere
        {{5}, 5 + AckWindow::kMaxLeap, Receipt::Newest},
        {{5}, 6 + AckWindow::kMaxLeap, Receipt::TooFar},
        {{5}, 4000000000u, Receipt::TooFar},
    };
    for (const Case& c : cases) {
        AckWindow window;
        for (const uint32_t s : c.before) window.Record(s);
        EXPECT_EQ(window.Record(c.sequence), c.expected) << "sequence " << c.sequence;
    }
}

TEST(AckWindowTest, ALongJumpForgetsTheOldBitsAndKeepsTheTopBit) {
    AckWindow window;
    window.Record(0);
    window.Record(32);  // 0 is now bit 31
    EXPECT_EQ(static_cast<uint32_t>(window.AckField()), 0x80000000u);
    // The jump of 68 exceeds the field's 32 bits, so even the bit for 32 must go.
    window.Record(100);  // everything before is out of the window
    EXPECT_EQ(window.AckField(), 0);
    EXPECT_EQ(window.Ack(), 100u);
}

}  // namespace
