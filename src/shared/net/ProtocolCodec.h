#pragma once
// The race protocol's codec: the records of ProtocolRecords.h to and from their wire bytes, and the
// per-match scrambling of a datagram's payload.
//
// One model knows exactly the seven records; it keeps no state between calls, so the main thread
// and a receive thread may use it at the same time. A decoding error is thrown as
// ProtocolDecodeError with a text fit for the log and for a network error.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/net/ProtocolRecords.h"

namespace rampion {

class ProtocolDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

class ProtocolModel {
public:
    // The one model of the program, made on first use.
    static const ProtocolModel& Instance();

    Bytes Encode(const Vector3& value) const;
    Bytes Encode(const Event& value) const;
    Bytes Encode(const PlayerMessage& value) const;
    Bytes Encode(const PlayerUpdate& value) const;
    Bytes Encode(const WorldUpdate& value) const;
    Bytes Encode(const Message& value) const;

    // Each reads one whole standalone record (no length prefix) or throws ProtocolDecodeError.
    Vector3 DecodeVector3(ByteView bytes) const;
    Event DecodeEvent(ByteView bytes) const;
    PlayerMessage DecodePlayerMessage(ByteView bytes) const;
    PlayerUpdate DecodePlayerUpdate(ByteView bytes) const;
    WorldUpdate DecodeWorldUpdate(ByteView bytes) const;
    Message DecodeMessage(ByteView bytes) const;
};

// The payload of a Stumble event: the obstacle number as 4 bytes little-endian, -1 when no
// obstacle is known.
Bytes StumblePayload(int32_t obstacle);

// XORs every byte with the key, repeated from its first byte; the same call undoes it. An empty
// key leaves the bytes as they are.
void Scramble(std::span<uint8_t> bytes, ByteView key);

// A client's datagram: the message encoded and scrambled, wrapped in an envelope with the match
// identity and the datagram's sequence, the other scalars 0.
Bytes BuildClientDatagram(const std::string& id, uint32_t sequence, const PlayerMessage& message,
                          ByteView key);

// A server's datagram read back: the envelope, its Data unscrambled in place, and the world update
// that Data carried. Throws ProtocolDecodeError for a datagram that is not a Message, one without
// Data, or Data that is not a WorldUpdate once unscrambled.
struct ServerDatagram {
    Message envelope;
    WorldUpdate update;
};
ServerDatagram ReadServerDatagram(ByteView datagram, ByteView key);

}  // namespace rampion
