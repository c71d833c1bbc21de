/*
 * Slow and failing paths of the reader whose fast paths are inline in the header. Tags and varints
 * the inline code cannot finish land here and are decoded byte by byte under a bounds check. The
 * failure helpers build their text and end in Throw, which raises ProtocolDecodeError, so none of
 * them returns and callers need no error check. Reading moves one shared cursor, and ReadTag's
 * note of where the field began gives errors their offset.
 */
#include "shared/net/ProtocolWire.h"

#include "shared/net/ProtocolCodec.h"

namespace rampion::Protocol::wire {
namespace {

const char* WireTypeName(uint32_t type) {
    switch (type) {
        case kVarint: return "varint";
        case kFixed64: return "64-bit";
        case kLengthDelimited: return "length-delimited";
        case kStartGroup: return "group start";
        case kEndGroup: return "group end";
        case kFixed32: return "32-bit";
        default: return "invalid";
    }
}

}  // namespace

// ReadTag leaves the cursor on the tag's first byte, so the whole tag is read again here. Bytes 80
// 01 give 128: field 16, wire type 0.
FieldTag WireReader::ReadLongTag() {
    const uint64_t tag = ReadVarint();
    if (tag > UINT32_MAX) Fail("tag " + std::to_string(tag) + " beyond 32 bits");
    const auto field = static_cast<uint32_t>(tag >> 3);
    const auto type = static_cast<uint32_t>(tag & 7);
    if (field == 0) Fail("field number 0");
    if (type > kFixed32) Fail("wire type " + std::to_string(type) + " of field " + std::to_string(field) + " does not exist");
    return {field, static_cast<WireType>(type)};
}

uint64_t WireReader::ReadLongVarint() {
    const uint8_t* begin = at_;
    uint64_t value = 0;
    for (size_t i = 0; i < kMaxVarintBytes; ++i) {
        if (at_ == end_) {
            at_ = begin;
            Fail("varint cut off by the end of the bytes");
        }
        const uint8_t byte = *at_++;
        // Seven bits per byte, lowest group first: AC 02 is 0x2C + (2 << 7) = 300. The tenth byte
        // is shifted by 63, so only its lowest bit reaches the value.
        value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
        if (byte < 0x80) return value;
    }
    at_ = begin;
    Fail("varint longer than 10 bytes");
}

void WireReader::FailCutOff(const char* what) const { Fail(std::string(what) + " cut off by the end of the bytes"); }

void WireReader::FailLength(uint64_t length) const {
    Fail("length " + std::to_string(length) + " runs past the end of the bytes (" + std::to_string(end_ - at_) +
         " left)");
}

void WireReader::Skip(WireType type) {
    switch (type) {
        case kVarint:
            ReadVarint();
            return;
        case kFixed64:
            // Compares the distance left, so the cursor is never moved beyond the end.
            if (end_ - at_ < 8) FailCutOff("64-bit value");
            at_ += 8;
            return;
        case kLengthDelimited:
            ReadLengthDelimited();
            return;
        case kFixed32:
            ReadFixed32();
            return;
        case kStartGroup:
        case kEndGroup:
            // No record of the protocol has groups, and a peer that sends them does not speak it.
            Fail(std::string("unexpected ") + WireTypeName(type) + " (wire type " + std::to_string(type) + ")");
    }
    Fail("wire type " + std::to_string(static_cast<uint32_t>(type)) + " does not exist");
}

void WireReader::Fail(const std::string& problem) const { Throw(record_, problem); }

void WireReader::FailField(const char* field, const std::string& problem) const {
    Throw(std::string(record_) + "." + field, problem);
}

void WireReader::Throw(const std::string& where, const std::string& problem) const {
    // Before the first ReadTag there is no field start, and the cursor stands in. Nested readers
    // share start_, so the offset counts from the whole buffer's first byte.
    const uint8_t* field = fieldStart_ != nullptr && fieldStart_ <= at_ ? fieldStart_ : at_;
    throw ProtocolDecodeError(where + ": " + problem + " (field at byte " + std::to_string(field - start_) + ")");
}

void WireReader::FailWireType(const FieldTag& tag, WireType expected, const char* field) const {
    FailField(field, std::string("field ") + std::to_string(tag.field) + " has wire type " +
                         std::to_string(static_cast<uint32_t>(tag.type)) + " (" + WireTypeName(tag.type) +
                         "), expected " + std::to_string(static_cast<uint32_t>(expected)) + " (" +
                         WireTypeName(expected) + ")");
}

}  // namespace rampion::Protocol::wire
