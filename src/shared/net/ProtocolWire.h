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

inline uint32_t LoadFixed32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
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
    // The bytes not read yet.
    std::span<const uint8_t> Remaining() const { return {at_, static_cast<size_t>(end_ - at_)}; }

    FieldTag ReadTag() {
        fieldStart_ = at_;
        // Every tag of the protocol is one byte; longer ones (unknown fields) take the slow path.
        if (at_ < end_ && *at_ < 0x80) {
            const uint32_t tag = *at_++;
            if ((tag >> 3) != 0 && (tag & 7) <= kFixed32) return {tag >> 3, static_cast<WireType>(tag & 7)};
            --at_;
        }
        return ReadLongTag();
    }
    uint64_t ReadVarint() {
        // One-byte varints are by far the most common: tags, small counters, event types; match
        // times and stamps take two or three.
        if (at_ < end_ && *at_ < 0x80) return *at_++;
        if (end_ - at_ >= 3) {
            if (at_[1] < 0x80) {
                const uint64_t value = (at_[0] & 0x7Fu) | static_cast<uint64_t>(at_[1]) << 7;
                at_ += 2;
                return value;
            }
            if (at_[2] < 0x80) {
                const uint64_t value =
                    (at_[0] & 0x7Fu) | static_cast<uint64_t>(at_[1] & 0x7Fu) << 7 | static_cast<uint64_t>(at_[2]) << 14;
                at_ += 3;
                return value;
            }
        }
        return ReadLongVarint();
    }
    int32_t ReadInt32() { return static_cast<int32_t>(static_cast<uint32_t>(ReadVarint())); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadVarint()); }
    uint32_t ReadFixed32() {
        if (end_ - at_ < 4) FailCutOff("32-bit value");
        const uint32_t value = LoadFixed32(at_);
        at_ += 4;
        return value;
    }
    float ReadFloat() { return BitsFloat(ReadFixed32()); }
    // The bytes of a length-delimited field, after its length.
    std::span<const uint8_t> ReadLengthDelimited() {
        const uint64_t length = ReadVarint();
        if (length > static_cast<uint64_t>(end_ - at_)) FailLength(length);
        const std::span<const uint8_t> bytes(at_, static_cast<size_t>(length));
        at_ += length;
        return bytes;
    }
    // A reader over the nested record of a length-delimited field.
    WireReader ReadNested(const char* record) { return Nested(ReadLengthDelimited(), record); }
    // A reader over bytes this reader has handed out.
    WireReader Nested(std::span<const uint8_t> bytes, const char* record) const {
        return WireReader(bytes, start_, record);
    }

    // Steps over the value of a field this record does not know.
    void Skip(WireType type);
    // A known field must come with its own wire type.
    void Expect(const FieldTag& tag, WireType expected, const char* field) {
        if (tag.type != expected) FailWireType(tag, expected, field);
    }

    [[noreturn, gnu::cold]] void Fail(const std::string& problem) const;
    [[noreturn, gnu::cold]] void FailField(const char* field, const std::string& problem) const;

private:
    FieldTag ReadLongTag();
    uint64_t ReadLongVarint();
    [[noreturn, gnu::cold]] void FailCutOff(const char* what) const;
    [[noreturn, gnu::cold]] void FailLength(uint64_t length) const;
    [[noreturn, gnu::cold]] void FailWireType(const FieldTag& tag, WireType expected, const char* field) const;
    [[noreturn, gnu::cold]] void Throw(const std::string& where, const std::string& problem) const;

    const uint8_t* at_;
    const uint8_t* end_;
    const uint8_t* start_;
    const char* record_;
    // Where the field being read began, for the error texts.
    const uint8_t* fieldStart_ = nullptr;
};

}  // namespace rampion::Protocol::wire
