#pragma once
// Which of a client's datagrams arrived, as the server acknowledges them: the highest sequence
// seen (Ack) and a bit for each of the 32 before it (AckField bit n: Ack - 1 - n arrived). The
// same record tells duplicates and stragglers from new datagrams.
#include <cstdint>

namespace rampion::server {

class AckWindow {
public:
    // A client numbers its datagrams one by one and sends some 25 a second; one that leaps further
    // ahead than this has been silent long enough to have left the match. Taking such a number as
    // the newest would make every later honest datagram look ancient.
    static constexpr uint32_t kMaxLeap = 1024;

    enum class Receipt {
        Newest,     // above everything seen: its state is the runner's latest
        Late,       // within the window and not seen before: only its events count
        Duplicate,  // seen before
        TooOld,     // below the window
        TooFar,     // further ahead than any client gets
    };

    Receipt Record(uint32_t sequence);

    uint32_t Ack() const { return ack_; }
    int32_t AckField() const { return static_cast<int32_t>(field_); }
    bool any() const { return any_; }

private:
    bool any_ = false;
    uint32_t ack_ = 0;
    uint32_t field_ = 0;
};

}  // namespace rampion::server
