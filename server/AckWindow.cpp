/*
 * Sorts each sequence number by its distance from the highest one seen, updating the 32-bit
 * history as it goes.
 */
#include "AckWindow.h"

namespace rampion::server {

AckWindow::Receipt AckWindow::Record(uint32_t sequence) {
    if (!any_) {
        any_ = true;
        ack_ = sequence;
        field_ = 0;
        return Receipt::Newest;
    }
    if (sequence == ack_) return Receipt::Duplicate;
    if (sequence > ack_) {
        const uint64_t shift = sequence - ack_;
        // This return precedes every write, so a refused leap leaves the window as it was.
        if (shift > kMaxLeap) return Receipt::TooFar;
        // The old Ack becomes bit shift - 1; bits pushed past 31 fall out of the window.
        const uint64_t moved = shift >= 64 ? 0 : (static_cast<uint64_t>(field_) << shift) | (uint64_t{1} << (shift - 1));
        field_ = static_cast<uint32_t>(moved & 0xffffffffu);
        ack_ = sequence;
        return Receipt::Newest;
    }
    const uint32_t behind = ack_ - sequence;
    if (behind > 32) return Receipt::TooOld;
    // With Ack 10, sequence 7 is 3 behind and owns bit 2.
    const uint32_t bit = uint32_t{1} << (behind - 1);
    if (field_ & bit) return Receipt::Duplicate;
    field_ |= bit;
    return Receipt::Late;
}

}  // namespace rampion::server
