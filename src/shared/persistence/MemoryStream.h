#pragma once
// A growable byte buffer with a read/write position and a length: the unit the save chains pass
// from stage to stage. Integers in the save file are little-endian; the helpers here read and
// write them that way on every machine.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

namespace rampion {

class MemoryStream {
public:
    MemoryStream();
    // A stream holding `bytes`, positioned at 0.
    explicit MemoryStream(std::vector<uint8_t> bytes);
    static MemoryStream FromBytes(std::span<const uint8_t> bytes);

    // Streams are handles to a buffer that Slice() can share; a silent copy would be surprising.
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    MemoryStream(MemoryStream&&) noexcept;
    MemoryStream& operator=(MemoryStream&&) noexcept;
    ~MemoryStream();

    size_t Length() const { return length_; }
    size_t Position() const { return position_; }
    // Past the end is allowed; a write there fills the gap with zeros.
    void SetPosition(size_t position) { position_ = position; }
    // Length minus position, 0 when the position is past the end.
    uint64_t Remaining() const { return position_ < length_ ? length_ - position_ : 0; }

    // Reads up to `out.size()` bytes from the position; returns how many were read.
    size_t Read(std::span<uint8_t> out);
    // Reads exactly `out.size()` bytes or throws EndOfStreamError.
    void ReadExactly(std::span<uint8_t> out);
    int32_t ReadInt32();

    // Writes at the position and moves it on; grows the stream as needed. A slice cannot grow.
    void Write(std::span<const uint8_t> bytes);
    void WriteInt32(int32_t value);

    // The whole content, from offset 0 to Length(), whatever the position.
    std::span<const uint8_t> Bytes() const;
    std::span<uint8_t> MutableBytes();
    std::vector<uint8_t> ToArray() const;

    // A new stream over the same buffer, from this stream's position, Remaining() bytes long and
    // positioned at 0. No copy is made; the slice cannot grow.
    MemoryStream Slice() const;

    // Overwrites this stream's bytes with zeros and empties it (a slice zeroes its window of the
    // shared buffer). Used where plaintext must not linger in memory.
    void Wipe();

private:
    MemoryStream(std::shared_ptr<std::vector<uint8_t>> buffer, size_t origin, size_t length);

    std::shared_ptr<std::vector<uint8_t>> buffer_;
    size_t origin_ = 0;  // where this stream's byte 0 lies in buffer_
    size_t length_ = 0;
    size_t position_ = 0;
    bool expandable_ = true;
};

// Stream copies go through one buffer of this size.
inline constexpr size_t kCopyBufferSize = 32768;

namespace io_utils {
// Copies from `input`'s position to its end into `output` through one 32,768-byte buffer.
void CopyStream(MemoryStream& input, MemoryStream& output);
void CopyStream(std::istream& input, MemoryStream& output);
void CopyStream(MemoryStream& input, std::ostream& output);
}  // namespace io_utils

}  // namespace rampion
