/*
 * Keeps the latest sent datagrams in a deque for their order and in a map for lookup by sequence.
 * Both share the same record objects, so a mark made through the map belongs to the deque's record
 * too. The public members that touch them take the lock; CheckAck and Mark expect it held, because
 * std::mutex can't be locked twice by one thread.
 */
#include "game/net/SendData.h"

#include <chrono>

namespace rampion {

SentDatagrams::SentDatagrams() { _sendDataMap.reserve(kCapacity); }

void SentDatagrams::Add(uint32_t sequence, int64_t tick) {
    std::lock_guard<std::mutex> guard(lock_);
    auto record = std::make_shared<SendData>(sequence, tick);
    _sendData.push_back(record);
    _sendDataMap[sequence] = std::move(record);
    CheckAck();
}

void SentDatagrams::CheckAck() {
    // One removal is enough, since each Add brings one record: the 33rd pushes out the first.
    if (_sendData.size() <= kKept) return;
    const std::shared_ptr<SendData> oldest = _sendData.front();
    _sendData.pop_front();
    // A sequence that wrapped round may have replaced the oldest one's entry; keep the newer.
    const auto entry = _sendDataMap.find(oldest->Sequence);
    if (entry != _sendDataMap.end() && entry->second == oldest) _sendDataMap.erase(entry);
}

void SentDatagrams::Acknowledge(uint32_t ack, int32_t ackField) {
    std::lock_guard<std::mutex> guard(lock_);
    // Without a record for ack itself, the whole bit field is ignored.
    if (_sendDataMap.find(ack) == _sendDataMap.end()) return;
    Mark(ack);
    const auto bits = static_cast<uint32_t>(ackField);
    // With ack 10 and ackField 5, bits 0 and 2 mark 9 and 7; Mark passes over sequences no longer
    // held.
    for (uint32_t n = 0; n < 32; ++n)
        if ((bits >> n) & 1u) Mark(ack - 1u - n);  // wraps like the sequences themselves
}

void SentDatagrams::Mark(uint32_t sequence) {
    const auto entry = _sendDataMap.find(sequence);
    if (entry != _sendDataMap.end()) entry->second->Acknowledge();
}

std::vector<uint32_t> SentDatagrams::Sequences() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<uint32_t> sequences;
    sequences.reserve(_sendData.size());
    for (const auto& record : _sendData) sequences.push_back(record->Sequence);
    return sequences;
}

std::optional<bool> SentDatagrams::IsAcknowledged(uint32_t sequence) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto entry = _sendDataMap.find(sequence);
    if (entry == _sendDataMap.end()) return std::nullopt;
    return entry->second->Acknowledged;
}

int64_t SentDatagrams::NowTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace rampion
