#pragma once
// Which of a client's datagrams arrived, as the server acknowledges them: the highest sequence
// seen (Ack) and a bit for each of the 32 before it (AckField bit n: Ack - 1 - n arrived). The
// same record tells duplicates and stragglers from new datagrams.
#include <cstdint>

namespace rampion::server {

class AckWindow {
public:
    enum class Receipt {
        Newest,     // above everything seen: its state is the runner's latest
        Late,       // within the window and not seen before: only its events count
        Duplicate,  // seen before
        TooOld,     // below the window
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
