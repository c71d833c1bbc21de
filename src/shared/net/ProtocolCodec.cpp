/*
 * Encodes and decodes the race protocol's records in the Protocol Buffers wire format. Writing
 * takes two passes: a Size function works out the exact length, then the matching Write function
 * fills a buffer of that length through a bare pointer, so the two must change together. Reading
 * loops over a WireReader and switches on the field number. Scramble XORs only the envelope's Data
 * with a repeating key: BuildClientDatagram applies it after writing the message,
 * ReadServerDatagram before decoding the world update.
 */
#include "shared/net/ProtocolCodec.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "shared/net/ProtocolWire.h"

namespace rampion {
namespace {

using namespace Protocol::wire;

// --- sizes: each record's exact encoded size, so that encoding allocates once ---

constexpr size_t kVector3Size = 3 * (1 + 4);
// A present Vector3 field: tag, a one-byte length and the three floats.
constexpr size_t kVector3FieldSize = 1 + 1 + kVector3Size;

// 17 bytes when present: a tag, a length byte and 15 bytes of body, which are three times a tag
// and four float bytes.
size_t OptionalVector3Size(const std::optional<Vector3>& value) { return value ? kVector3FieldSize : 0; }

// A present but empty array still counts, as its tag and a length of 0 are written; only an absent
// one takes no room.
template <typename Bytes>
size_t OptionalBytesSize(const std::optional<Bytes>& value) {
    return value ? LengthDelimitedSize(value->size()) : 0;
}

// Each bare 1 is the one-byte tag of a scalar; the optional fields' helpers include their own
// tags. One byte is enough for field numbers up to 15, so a field 16 would need other arithmetic
// here and another way of writing its tag.
size_t EventSize(const Event& value) {
    return 1 + Int32Size(static_cast<int32_t>(value.Type)) + OptionalVector3Size(value.Position) + 1 +
           Int32Size(value.Duration) + OptionalBytesSize(value.Payload);
}

// Each event brings its own tag and length. An empty list takes no bytes, so a reader cannot tell
// it from a missing one.
size_t EventsSize(const std::vector<Event>& events) {
    size_t size = 0;
    for (const Event& event : events) size += LengthDelimitedSize(EventSize(event));
    return size;
}

// Must cover exactly the fields that WritePlayerMessageBody writes; BuildClientDatagram also uses
// the result as the length in front of Data.
size_t PlayerMessageSize(const PlayerMessage& value) {
    return 1 + Int32Size(value.Sequence) + 1 + Int32Size(value.Duration) + OptionalVector3Size(value.Position) +
           OptionalVector3Size(value.Direction) + EventsSize(value.Events);
}

size_t PlayerUpdateSize(const PlayerUpdate& value) {
    return 1 + Int32Size(value.Index) + OptionalVector3Size(value.Position) + OptionalVector3Size(value.Direction) +
           EventsSize(value.Events);
}

size_t WorldUpdateSize(const WorldUpdate& value) {
    size_t size = 1 + Int32Size(value.Tick) + 1 + Int32Size(value.Duration) + 1 + Int32Size(value.PlayerIndex);
    for (const PlayerUpdate& player : value.Players) size += LengthDelimitedSize(PlayerUpdateSize(player));
    return size;
}

// The envelope's fields without Data; no Id when `id` is null.
size_t EnvelopeSize(const std::string* id, uint32_t sequence, uint32_t ack, uint32_t ackWait, uint32_t code) {
    // The `1 + 4` is AckField, whose fixed width makes its value irrelevant here; that is why it
    // is no parameter. With no Id and all varints below 128 the sum is 2 + 2 + 5 + 2 + 2 = 13
    // bytes.
    return (id ? LengthDelimitedSize(id->size()) : 0) + 1 + VarintSize(sequence) + 1 + VarintSize(ack) + 1 + 4 + 1 +
           VarintSize(ackWait) + 1 + VarintSize(code);
}

size_t MessageSize(const Message& value) {
    // `&*value.Id` passes the string's address without copying it; null stands for an absent Id.
    return EnvelopeSize(value.Id ? &*value.Id : nullptr, value.Sequence, value.Ack, value.AckWait, value.Code) +
           OptionalBytesSize(value.Data);
}

// --- writing: fields in ascending order, scalars always, the rest only when present ---

uint8_t* WriteVector3Body(uint8_t* out, const Vector3& value) {
    *out++ = Tag(1, kFixed32);
    // The float travels as its bit pattern: 1.0 has the bits 0x3F800000 and goes out as 00 00 80
    // 3F.
    out = WriteFixed32(out, FloatBits(value.X));
    *out++ = Tag(2, kFixed32);
    out = WriteFixed32(out, FloatBits(value.Y));
    *out++ = Tag(3, kFixed32);
    return WriteFixed32(out, FloatBits(value.Z));
}

// An absent value leaves `out` where it was, matching the 0 of OptionalVector3Size. The length can
// be stored as a plain byte because 15 is below 128 and so is its own varint.
uint8_t* WriteOptionalVector3(uint8_t* out, uint32_t field, const std::optional<Vector3>& value) {
    if (!value) return out;
    *out++ = Tag(field, kLengthDelimited);
    *out++ = static_cast<uint8_t>(kVector3Size);
    return WriteVector3Body(out, *value);
}

// Zero is written like any other value: the Size functions count every scalar, so leaving one out
// would make the record shorter than its buffer.
uint8_t* WriteInt32(uint8_t* out, uint32_t field, int32_t value) {
    *out++ = Tag(field, kVarint);
    return WriteVarint(out, Int32Bits(value));
}

uint8_t* WriteUInt32(uint8_t* out, uint32_t field, uint32_t value) {
    *out++ = Tag(field, kVarint);
    return WriteVarint(out, value);
}

template <typename Bytes>
uint8_t* WriteOptionalBytes(uint8_t* out, uint32_t field, const std::optional<Bytes>& value) {
    if (!value) return out;
    *out++ = Tag(field, kLengthDelimited);
    return WriteBytes(out, reinterpret_cast<const uint8_t*>(value->data()), value->size());
}

uint8_t* WriteEventBody(uint8_t* out, const Event& value) {
    out = WriteInt32(out, 1, static_cast<int32_t>(value.Type));
    out = WriteOptionalVector3(out, 2, value.Position);
    out = WriteInt32(out, 3, value.Duration);
    return WriteOptionalBytes(out, 4, value.Payload);
}

uint8_t* WriteEvents(uint8_t* out, uint32_t field, const std::vector<Event>& events) {
    for (const Event& event : events) {
        *out++ = Tag(field, kLengthDelimited);
        // The length stands before the body, so it is computed rather than measured. It must equal
        // what WriteEventBody writes, or the reader would cut the event at the wrong place.
        out = WriteVarint(out, EventSize(event));
        out = WriteEventBody(out, event);
    }
    return out;
}

uint8_t* WritePlayerMessageBody(uint8_t* out, const PlayerMessage& value) {
    out = WriteInt32(out, 1, value.Sequence);
    out = WriteInt32(out, 2, value.Duration);
    out = WriteOptionalVector3(out, 3, value.Position);
    out = WriteOptionalVector3(out, 4, value.Direction);
    return WriteEvents(out, 5, value.Events);
}

uint8_t* WritePlayerUpdateBody(uint8_t* out, const PlayerUpdate& value) {
    out = WriteInt32(out, 1, value.Index);
    out = WriteOptionalVector3(out, 2, value.Position);
    out = WriteOptionalVector3(out, 3, value.Direction);
    return WriteEvents(out, 4, value.Events);
}

uint8_t* WriteWorldUpdateBody(uint8_t* out, const WorldUpdate& value) {
    out = WriteInt32(out, 1, value.Tick);
    out = WriteInt32(out, 2, value.Duration);
    out = WriteInt32(out, 3, value.PlayerIndex);
    for (const PlayerUpdate& player : value.Players) {
        *out++ = Tag(4, kLengthDelimited);
        // Each runner's size is worked out a second time here: WorldUpdateSize needed it for the
        // buffer, and now it is the prefix.
        out = WriteVarint(out, PlayerUpdateSize(player));
        out = WritePlayerUpdateBody(out, player);
    }
    return out;
}

// Fields 1 to 6 of the envelope.
uint8_t* WriteEnvelope(uint8_t* out, const std::string* id, uint32_t sequence, uint32_t ack, int32_t ackField,
                       uint32_t ackWait, uint32_t code) {
    // Null leaves the field out, whereas an empty string is written with length 0.
    if (id) {
        *out++ = Tag(1, kLengthDelimited);
        out = WriteBytes(out, reinterpret_cast<const uint8_t*>(id->data()), id->size());
    }
    out = WriteUInt32(out, 2, sequence);
    out = WriteUInt32(out, 3, ack);
    *out++ = Tag(4, kFixed32);
    // The cast keeps the bits: -1 goes out as 0xFFFFFFFF, and ReadMessageBody casts it back to -1.
    out = WriteFixed32(out, static_cast<uint32_t>(ackField));
    out = WriteUInt32(out, 5, ackWait);
    return WriteUInt32(out, 6, code);
}

uint8_t* WriteMessageBody(uint8_t* out, const Message& value) {
    out = WriteEnvelope(out, value.Id ? &*value.Id : nullptr, value.Sequence, value.Ack, value.AckField, value.AckWait, value.Code);
    // Data comes last. BuildClientDatagram writes the same layout by hand, so a change of order or
    // field number here belongs there too.
    return WriteOptionalBytes(out, 7, value.Data);
}

// Allocates what `sizeOf` promises and lets `write` fill it. The assert catches a Size and a Write
// function that disagree; with NDEBUG it vanishes and `end` is unused, hence the attribute.
template <typename Record, typename SizeOf, typename Write>
Bytes EncodeWhole(const Record& value, SizeOf sizeOf, Write write) {
    Bytes bytes(sizeOf(value));
    [[maybe_unused]] const uint8_t* end = write(bytes.data(), value);
    assert(end == bytes.data() + bytes.size());
    return bytes;
}

// --- reading: unknown fields skipped, lists appended, a Vector3 met again merged, bytes met
// again concatenated ---

void ReadVector3Body(WireReader& in, Vector3& value) {
    // The fields may come in any order. A missing one leaves the component as it was, which is
    // what merges a repeated Vector3 into the first.
    while (!in.AtEnd()) {
        const FieldTag tag = in.ReadTag();
        switch (tag.field) {
            case 1:
                // A known field number with another wire type is an error, whereas an unknown
                // number is merely skipped.
                in.Expect(tag, kFixed32, "X");
                value.X = in.ReadFloat();
                break;
            case 2:
                in.Expect(tag, kFixed32, "Y");
                value.Y = in.ReadFloat();
                break;
            case 3:
                in.Expect(tag, kFixed32, "Z");
                value.Z = in.ReadFloat();
                break;
            default:
                // The wire type alone tells how many bytes an unknown field takes.
                in.Skip(tag.type);
        }
    }
}

// How every encoder writes a Vector3: the three floats in order, each with its one-byte tag.
bool IsCanonicalVector3(ByteView bytes) {
    // Each float takes a tag and four bytes, which puts the tags at 0, 5 and 10 and the values at
    // 1, 6 and 11. The size is tested first, so that the indexing stays within the bytes.
    return bytes.size() == kVector3Size && bytes[0] == Tag(1, kFixed32) && bytes[5] == Tag(2, kFixed32) &&
           bytes[10] == Tag(3, kFixed32);
}

void ReadOptionalVector3(WireReader& in, const FieldTag& tag, const char* field, std::optional<Vector3>& value) {
    in.Expect(tag, kLengthDelimited, field);
    const ByteView bytes = in.ReadLengthDelimited();
    // Created only once: a second occurrence must keep the components that it does not carry
    // itself.
    if (!value) value.emplace();
    // Every position and direction of a datagram takes this way; anything else (fields missing,
    // repeated, unknown) is read field by field.
    if (IsCanonicalVector3(bytes)) {
        // All three components are overwritten, so the result is the same as from reading field by
        // field.
        value->X = BitsFloat(LoadFixed32(bytes.data() + 1));
        value->Y = BitsFloat(LoadFixed32(bytes.data() + 6));
        value->Z = BitsFloat(LoadFixed32(bytes.data() + 11));
        return;
    }
    WireReader nested = in.Nested(bytes, "Vector3");
    ReadVector3Body(nested, *value);
}

void AppendBytes(WireReader& in, const FieldTag& tag, const char* field, std::optional<Bytes>& value) {
    in.Expect(tag, kLengthDelimited, field);
    const ByteView piece = in.ReadLengthDelimited();
    // The first piece creates the field even when it is empty, so a zero-length Data counts as
    // present. Later pieces are appended: 1 2 followed by 3 gives 1 2 3.
    if (value)
        value->insert(value->end(), piece.begin(), piece.end());
    else
        value.emplace(piece.begin(), piece.end());
}

PlayerEventType ReadEventType(WireReader& in, const FieldTag& tag) {
    in.Expect(tag, kVarint, "Type");
    const int32_t type = in.ReadInt32();
    // The test relies on Jump being the lowest and Speed the highest enumerator. A type added
    // after Speed needs this bound and the range in the error text changed.
    if (type < static_cast<int32_t>(PlayerEventType::Jump) || type > static_cast<int32_t>(PlayerEventType::Speed)) {
        in.FailField("Type", std::to_string(type) + " is not a PlayerEventType (0 to 6)");
    }
    return static_cast<PlayerEventType>(type);
}

void ReadEventBody(WireReader& in, Event& value) {
    while (!in.AtEnd()) {
        const FieldTag tag = in.ReadTag();
        switch (tag.field) {
            case 1:
                value.Type = ReadEventType(in, tag);
                break;
            case 2:
                ReadOptionalVector3(in, tag, "Position", value.Position);
                break;
            case 3:
                in.Expect(tag, kVarint, "Duration");
                value.Duration = in.ReadInt32();
                break;
            case 4:
                AppendBytes(in, tag, "Payload", value.Payload);
                break;
            default:
                in.Skip(tag.type);
        }
    }
}

// How many entries of a length-delimited field the bytes hold, counted before a list is read so
// that it is allocated once. Stops quietly at anything malformed: reading reports it. Worth it for
// the runners of a world update; the few events of one runner cost less to grow than to count.
size_t CountEntries(ByteView bytes, uint32_t field) {
    size_t count = 0;
    const uint8_t* at = bytes.data();
    const uint8_t* end = at + bytes.size();
    // Seven bits per byte, lowest first, with the top bit set while more follow: AC 02 is 44 + (2
    // << 7) = 300. It fails when the bytes run out or when ten bytes bring no end.
    const auto varint = [&](uint64_t& value) {
        value = 0;
        for (unsigned shift = 0; shift < 64 && at < end; shift += 7) {
            const uint8_t byte = *at++;
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (byte < 0x80) return true;
        }
        return false;
    };
    while (at < end) {
        uint64_t tag = 0;
        uint64_t length = 0;
        if (!varint(tag)) break;
        // The low three bits are the wire type, the rest is the field number: 0x22 is type 2,
        // field 4, which is one runner of a WorldUpdate.
        switch (tag & 7) {
            case kVarint:
                // `length` only takes up the value being passed over.
                if (!varint(length)) return count;
                break;
            case kFixed64:
                if (end - at < 8) return count;
                at += 8;
                break;
            case kLengthDelimited:
                // Compared with the bytes left before `at` moves, since a 64-bit length may point
                // far beyond `end`.
                if (!varint(length) || length > static_cast<uint64_t>(end - at)) return count;
                at += length;
                if (tag >> 3 == field) ++count;
                break;
            case kFixed32:
                if (end - at < 4) return count;
                at += 4;
                break;
            default:
                return count;
        }
    }
    return count;
}

template <typename List>
void ReserveEntries(List& list, ByteView bytes, uint32_t field) {
    // The count is added to the present size because entries are appended. An entry takes at least
    // a tag and a length byte, so the count is at most half the number of bytes, whatever they
    // hold.
    list.reserve(list.size() + CountEntries(bytes, field));
}

void AppendEvent(WireReader& in, const FieldTag& tag, std::vector<Event>& events) {
    in.Expect(tag, kLengthDelimited, "Events");
    WireReader nested = in.ReadNested("Event");
    // The event is added first and filled in place. If reading throws, the half-read entry goes
    // away with the record that DecodeWhole holds.
    ReadEventBody(nested, events.emplace_back());
}

void ReadPlayerMessageBody(WireReader& in, PlayerMessage& value) {
    // A scalar met again replaces the earlier value; one that never comes keeps the value the
    // record started with.
    while (!in.AtEnd()) {
        const FieldTag tag = in.ReadTag();
        switch (tag.field) {
            case 1:
                in.Expect(tag, kVarint, "Sequence");
                value.Sequence = in.ReadInt32();
                break;
            case 2:
                in.Expect(tag, kVarint, "Duration");
                value.Duration = in.ReadInt32();
                break;
            case 3:
                ReadOptionalVector3(in, tag, "Position", value.Position);
                break;
            case 4:
                ReadOptionalVector3(in, tag, "Direction", value.Direction);
                break;
            case 5:
                AppendEvent(in, tag, value.Events);
                break;
            default:
                in.Skip(tag.type);
        }
    }
}

// Position, Direction and Events have numbers one lower than in PlayerMessage, which has a
// Duration as field 2, so the two bodies cannot be read with each other's function.
void ReadPlayerUpdateBody(WireReader& in, PlayerUpdate& value) {
    while (!in.AtEnd()) {
        const FieldTag tag = in.ReadTag();
        switch (tag.field) {
            case 1:
                in.Expect(tag, kVarint, "Index");
                value.Index = in.ReadInt32();
                break;
            case 2:
                ReadOptionalVector3(in, tag, "Position", value.Position);
                break;
            case 3:
                ReadOptionalVector3(in, tag, "Direction", value.Direction);
                break;
            case 4:
                AppendEvent(in, tag, value.Events);
                break;
            default:
                in.Skip(tag.type);
        }
    }
}

void ReadWorldUpdateBody(WireReader& in, WorldUpdate& value) {
    // The 4 is the number of Players and must agree with the case below and with
    // WriteWorldUpdateBody. This has to run before the loop, while the remaining bytes are still
    // the whole record.
    ReserveEntries(value.Players, in.Remaining(), 4);
    while (!in.AtEnd()) {
        const FieldTag tag = in.ReadTag();
        switch (tag.field) {
            case 1:
                in.Expect(tag, kVarint, "Tick");
                value.Tick = in.ReadInt32();
                break;
            case 2:
                in.Expect(tag, kVarint, "Duration");
                value.Duration = in.ReadInt32();
                break;
            case 3:
                in.Expect(tag, kVarint, "PlayerIndex");
                value.PlayerIndex = in.ReadInt32();
                break;
            case 4: {
                in.Expect(tag, kLengthDelimited, "Players");
                WireReader nested = in.ReadNested("PlayerUpdate");
                ReadPlayerUpdateBody(nested, value.Players.emplace_back());
                break;
            }
            default:
                in.Skip(tag.type);
        }
    }
}

void ReadMessageBody(WireReader& in, Message& value) {
    while (!in.AtEnd()) {
        const FieldTag tag = in.ReadTag();
        switch (tag.field) {
            case 1: {
                // A string met again replaces the first, as for any other single field.
                in.Expect(tag, kLengthDelimited, "Id");
                const ByteView text = in.ReadLengthDelimited();
                // The bytes are copied as they are, without a check for UTF-8, so Id does not
                // depend on the datagram's memory.
                value.Id.emplace(reinterpret_cast<const char*>(text.data()), text.size());
                break;
            }
            case 2:
                in.Expect(tag, kVarint, "Sequence");
                value.Sequence = in.ReadUInt32();
                break;
            case 3:
                in.Expect(tag, kVarint, "Ack");
                value.Ack = in.ReadUInt32();
                break;
            case 4:
                in.Expect(tag, kFixed32, "AckField");
                value.AckField = static_cast<int32_t>(in.ReadFixed32());
                break;
            case 5:
                in.Expect(tag, kVarint, "AckWait");
                value.AckWait = in.ReadUInt32();
                break;
            case 6:
                in.Expect(tag, kVarint, "Code");
                value.Code = in.ReadUInt32();
                break;
            case 7:
                AppendBytes(in, tag, "Data", value.Data);
                break;
            default:
                in.Skip(tag.type);
        }
    }
}

// `value` brings the defaults for fields that the bytes leave out. Empty input is no error: the
// loop in `read` does not run and the defaults come back.
template <typename Record, typename Read>
Record DecodeWhole(ByteView bytes, const char* name, Record value, Read read) {
    WireReader in(bytes, bytes.data(), name);
    read(in, value);
    return value;
}

}  // namespace

// Built on first use. The encoding and decoding methods work only on their arguments, so the one
// instance can serve several threads.
const ProtocolModel& ProtocolModel::Instance() {
    static const ProtocolModel model;
    return model;
}

Bytes ProtocolModel::Encode(const Vector3& value) const {
    // The size is the same for each vector, but EncodeWhole expects a callable.
    return EncodeWhole(value, [](const Vector3&) { return kVector3Size; }, WriteVector3Body);
}
Bytes ProtocolModel::Encode(const Event& value) const { return EncodeWhole(value, EventSize, WriteEventBody); }
Bytes ProtocolModel::Encode(const PlayerMessage& value) const {
    return EncodeWhole(value, PlayerMessageSize, WritePlayerMessageBody);
}
Bytes ProtocolModel::Encode(const PlayerUpdate& value) const {
    return EncodeWhole(value, PlayerUpdateSize, WritePlayerUpdateBody);
}
Bytes ProtocolModel::Encode(const WorldUpdate& value) const {
    return EncodeWhole(value, WorldUpdateSize, WriteWorldUpdateBody);
}
Bytes ProtocolModel::Encode(const Message& value) const { return EncodeWhole(value, MessageSize, WriteMessageBody); }

Vector3 ProtocolModel::DecodeVector3(ByteView bytes) const {
    return DecodeWhole(bytes, "Vector3", Vector3(), ReadVector3Body);
}
Event ProtocolModel::DecodeEvent(ByteView bytes) const { return DecodeWhole(bytes, "Event", Event(), ReadEventBody); }
PlayerMessage ProtocolModel::DecodePlayerMessage(ByteView bytes) const {
    // Zeros, no vectors and no events stand for whatever the bytes leave out.
    return DecodeWhole(bytes, "PlayerMessage", PlayerMessage(0, 0, std::nullopt, std::nullopt, {}),
                       ReadPlayerMessageBody);
}
PlayerUpdate ProtocolModel::DecodePlayerUpdate(ByteView bytes) const {
    return DecodeWhole(bytes, "PlayerUpdate", PlayerUpdate(), ReadPlayerUpdateBody);
}
WorldUpdate ProtocolModel::DecodeWorldUpdate(ByteView bytes) const {
    return DecodeWhole(bytes, "WorldUpdate", WorldUpdate(), ReadWorldUpdateBody);
}
// Data comes back as received, still scrambled; ReadServerDatagram undoes that.
Message ProtocolModel::DecodeMessage(ByteView bytes) const {
    return DecodeWhole(bytes, "Message", Message(), ReadMessageBody);
}

// Lowest byte first, the same bytes as Int32EventPayload gives: 258 becomes 02 01 00 00.
Bytes StumblePayload(int32_t obstacle) {
    Bytes payload(4);
    WriteFixed32(payload.data(), static_cast<uint32_t>(obstacle));
    return payload;
}

// XORs byte n with key byte n modulo the key's size, in place, so a second call with the same key
// restores the bytes. An empty key changes nothing.
void Scramble(std::span<uint8_t> bytes, ByteView key) {
    const size_t keySize = key.size();
    if (keySize == 0) return;
    // A short key is repeated into a pattern of at least 64 bytes first, so that the inner loop
    // runs long and has no modulo in it; it works on eight bytes at a time.
    constexpr size_t kMinPattern = 64;
    // Large enough for any key that gets repeated: rounding 64 up to a multiple of at most 63
    // gives at most 126.
    uint8_t repeated[2 * kMinPattern];
    ByteView pattern = key;
    // Data no longer than the key needs no repetition, as the first block covers it.
    if (keySize < kMinPattern && bytes.size() > keySize) {
        // Rounded up to whole repetitions, so that each block starts again at key byte 0: a key of
        // 9 bytes gives (64 + 8) / 9 * 9 = 72.
        const size_t length = (kMinPattern + keySize - 1) / keySize * keySize;
        for (size_t i = 0; i < length; i += keySize) std::memcpy(repeated + i, key.data(), keySize);
        pattern = ByteView(repeated, length);
    }
    for (size_t block = 0; block < bytes.size(); block += pattern.size()) {
        const size_t length = std::min(pattern.size(), bytes.size() - block);
        uint8_t* out = bytes.data() + block;
        size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            uint64_t word = 0;
            uint64_t mask = 0;
            // Copied through memcpy because neither address need be aligned to eight. Both words
            // are loaded alike, so the machine's byte order does not affect the result.
            std::memcpy(&word, out + i, 8);
            std::memcpy(&mask, pattern.data() + i, 8);
            word ^= mask;
            std::memcpy(out + i, &word, 8);
        }
        // Goes on where the words stopped: a block of 20 bytes takes two words and then four
        // single bytes.
        for (; i < length; ++i) out[i] ^= pattern[i];
    }
}

Bytes BuildClientDatagram(const std::string& id, uint32_t sequence, const PlayerMessage& message, ByteView key) {
    // The message is written straight into its place inside the envelope and scrambled there, so a
    // datagram costs one allocation.
    const size_t dataSize = PlayerMessageSize(message);
    // The zeros must be the values given to WriteEnvelope below, since a varint's length depends
    // on its value. LengthDelimitedSize adds Data's tag and length to its body.
    Bytes datagram(EnvelopeSize(&id, sequence, 0, 0, 0) + LengthDelimitedSize(dataSize));
    uint8_t* out = WriteEnvelope(datagram.data(), &id, sequence, 0, 0, 0, 0);
    *out++ = Tag(7, kLengthDelimited);
    out = WriteVarint(out, dataSize);
    // Marks where the body starts, as only these bytes are scrambled; the receiver must be able to
    // read the envelope around them first.
    uint8_t* data = out;
    out = WritePlayerMessageBody(out, message);
    assert(out == datagram.data() + datagram.size());
    Scramble(std::span<uint8_t>(data, dataSize), key);
    return datagram;
}

ServerDatagram ReadServerDatagram(ByteView datagram, ByteView key) {
    ServerDatagram result;
    result.envelope = ProtocolModel::Instance().DecodeMessage(datagram);
    // DecodeMessage accepts an envelope without Data, but there is then no world update to read.
    if (!result.envelope.Data) throw ProtocolDecodeError("Message: no Data");
    // A reference, so the envelope in the result ends up holding the unscrambled bytes.
    Bytes& data = *result.envelope.Data;
    Scramble(data, key);
    result.update = ProtocolModel::Instance().DecodeWorldUpdate(data);
    return result;
}

}  // namespace rampion
