#pragma once
// The record of the datagrams the race link has sent and which of them the server has confirmed.
//
// The server's envelope names the highest sequence it has received (Ack) and, bit by bit, the 32
// before it (AckField). Nothing is ever resent, so the marks change no behaviour; they say how the
// link fares. The main thread adds records as it sends and the receive thread marks them, both
// under the record's one lock.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rampion {

// One sent datagram.
class SendData {
public:
    SendData(uint32_t sequence, int64_t tick) : Sequence(sequence), Tick(tick) {}
    void Acknowledge() { Acknowledged = true; }

    uint32_t Sequence;
    // Wall-clock time of sending, in 100-nanosecond ticks.
    int64_t Tick;
    bool Acknowledged = false;
};

class SentDatagrams {
public:
    // Records are kept for this many datagrams: one more is added before the oldest goes.
    static constexpr size_t kCapacity = 33;
    static constexpr size_t kKept = 32;

    SentDatagrams();

    // Main thread: a datagram went out; the oldest record goes once more than 32 are held.
    void Add(uint32_t sequence, int64_t tick);
    // Receive thread: the server has received `ack` and, for every bit n of `ackField`, ack - 1 - n.
    void Acknowledge(uint32_t ack, int32_t ackField);

    // Snapshots, oldest first.
    std::vector<uint32_t> Sequences() const;
    // Whether the record of `sequence` is marked; none when there is no such record.
    std::optional<bool> IsAcknowledged(uint32_t sequence) const;

    // Wall-clock now, in 100-nanosecond ticks.
    static int64_t NowTicks();

private:
    void CheckAck();
    void Mark(uint32_t sequence);

    mutable std::mutex lock_;
    std::deque<std::shared_ptr<SendData>> _sendData;
    std::unordered_map<uint32_t, std::shared_ptr<SendData>> _sendDataMap;
};

}  // namespace rampion
