#pragma once
// The byte-level pieces of the race protocol's encoding: varints, 32-bit little-endian fields and
// length-delimited fields, written into a buffer sized beforehand and read back with every bound
// checked.
//
// The writer never grows anything: the codec computes a record's exact size first, allocates once
// and writes through a raw pointer. The reader never allocates either; it hands out views into the
// bytes it was given, and a nested record is read by a second reader over the nested bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace rampion::Protocol::wire {

enum WireType : uint32_t {
    kVarint = 0,
    kFixed64 = 1,
    kLengthDelimited = 2,
    kStartGroup = 3,
    kEndGroup = 4,
    kFixed32 = 5,
};

// A varint never needs more than ten bytes for 64 bits.
constexpr size_t kMaxVarintBytes = 10;

// Every field number of the protocol is below 16, so each tag is one byte.
constexpr uint8_t Tag(uint32_t field, WireType type) { return static_cast<uint8_t>(field << 3 | type); }

constexpr size_t VarintSize(uint64_t value) {
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

// An int32 goes out sign-extended to 64 bits, so every negative value takes ten bytes.
constexpr uint64_t Int32Bits(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }
constexpr size_t Int32Size(int32_t value) { return VarintSize(Int32Bits(value)); }

// Tag, length and the bytes of a length-delimited field of `length` bytes.
constexpr size_t LengthDelimitedSize(size_t length) { return 1 + VarintSize(length) + length; }

inline uint8_t* WriteVarint(uint8_t* out, uint64_t value) {
    while (value >= 0x80) {
        *out++ = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    *out++ = static_cast<uint8_t>(value);
    return out;
}

inline uint8_t* WriteFixed32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
    return out + 4;
}

inline uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float BitsFloat(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint8_t* WriteBytes(uint8_t* out, const uint8_t* bytes, size_t length) {
    out = WriteVarint(out, length);
    if (length > 0) std::memcpy(out, bytes, length);
    return out + length;
}

struct FieldTag {
    uint32_t field;
    WireType type;
};

// Reads one record's fields from a view of bytes. Errors throw ProtocolDecodeError with the
// record's name, what went wrong and the byte offset in the whole buffer being decoded, so that a
// log line points at the broken byte of the datagram.
class WireReader {
public:
    // `start` is the first byte of the whole buffer, for the offsets in error texts.
    WireReader(std::span<const uint8_t> bytes, const uint8_t* start, const char* record)
        : at_(bytes.data()), end_(bytes.data() + bytes.size()), start_(start), record_(record) {}

    bool AtEnd() const { return at_ == end_; }

    FieldTag ReadTag();
    uint64_t ReadVarint() {
        // One-byte varints are by far the most common: tags, small counters, event types.
        if (at_ < end_ && *at_ < 0x80) return *at_++;
        return ReadLongVarint();
    }
    int32_t ReadInt32() { return static_cast<int32_t>(static_cast<uint32_t>(ReadVarint())); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadVarint()); }
    uint32_t ReadFixed32();
    float ReadFloat() { return BitsFloat(ReadFixed32()); }
    // The bytes of a length-delimited field, after its length.
    std::span<const uint8_t> ReadLengthDelimited();
    // A reader over the nested record of a length-delimited field.
    WireReader ReadNested(const char* record) { return WireReader(ReadLengthDelimited(), start_, record); }

    // Steps over the value of a field this record does not know.
    void Skip(WireType type);
    // A known field must come with its own wire type.
    void Expect(const FieldTag& tag, WireType expected, const char* field) {
        if (tag.type != expected) FailWireType(tag, expected, field);
    }

    [[noreturn]] void Fail(const std::string& problem) const;
    [[noreturn]] void FailField(const char* field, const std::string& problem) const;

private:
    uint64_t ReadLongVarint();
    [[noreturn]] void FailWireType(const FieldTag& tag, WireType expected, const char* field) const;
    [[noreturn]] void Throw(const std::string& where, const std::string& problem) const;

    const uint8_t* at_;
    const uint8_t* end_;
    const uint8_t* start_;
    const char* record_;
    // Where the field being read began, for the error texts.
    const uint8_t* fieldStart_ = nullptr;
};

}  // namespace rampion::Protocol::wire
