/*
 * Implements a byte stream as a window, given by an origin and a length, onto a shared vector.
 * Reads and writes address the vector at origin plus position, so a slice and its source see each
 * other's changes to shared bytes but keep separate positions. The vector grows only in the byte
 * write, and only for a stream that is not a slice; the integer helpers and copy functions go
 * through the same read and write calls.
 */
#include "shared/persistence/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include <openssl/crypto.h>

#include "shared/persistence/SaveErrors.h"

namespace rampion {

MemoryStream::MemoryStream() : buffer_(std::make_shared<std::vector<uint8_t>>()) {}

// The length is taken from `buffer_`, which is declared and so initialized first, because `bytes`
// has already been moved from.
MemoryStream::MemoryStream(std::vector<uint8_t> bytes)
    : buffer_(std::make_shared<std::vector<uint8_t>>(std::move(bytes))),
      length_(buffer_->size()) {}

MemoryStream::MemoryStream(std::shared_ptr<std::vector<uint8_t>> buffer, size_t origin,
                           size_t length)
    : buffer_(std::move(buffer)), origin_(origin), length_(length), expandable_(false) {}

MemoryStream MemoryStream::FromBytes(std::span<const uint8_t> bytes) {
    return MemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

MemoryStream::MemoryStream(MemoryStream&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      origin_(other.origin_),
      length_(other.length_),
      position_(other.position_),
      expandable_(other.expandable_) {
    // The moved-from stream gets a new buffer and stays usable as an empty stream; other methods
    // dereference `buffer_` without a check.
    other.buffer_ = std::make_shared<std::vector<uint8_t>>();
    other.origin_ = other.length_ = other.position_ = 0;
    other.expandable_ = true;
}

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
    if (this != &other) {
        // After the swap `other` owns this stream's old bytes, which live on until it is wiped,
        // reused or destroyed.
        std::swap(buffer_, other.buffer_);
        std::swap(origin_, other.origin_);
        std::swap(length_, other.length_);
        std::swap(position_, other.position_);
        std::swap(expandable_, other.expandable_);
    }
    return *this;
}

MemoryStream::~MemoryStream() = default;

size_t MemoryStream::Read(std::span<uint8_t> out) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(Remaining(), out.size()));
    if (count > 0) {
        std::memcpy(out.data(), buffer_->data() + origin_ + position_, count);
        position_ += count;
    }
    return count;
}

void MemoryStream::ReadExactly(std::span<uint8_t> out) {
    // Checked before any byte is copied, so a failed read leaves the position where it was.
    if (Remaining() < out.size()) {
        throw EndOfStreamError("Unexpected end of data: " + std::to_string(out.size()) +
                               " bytes wanted at offset " + std::to_string(position_) + ", " +
                               std::to_string(Remaining()) + " left");
    }
    Read(out);
}

int32_t MemoryStream::ReadInt32() {
    uint8_t b[4];
    ReadExactly(b);
    // Each byte is widened to unsigned before the shift, since `<< 24` on a promoted int could
    // overflow. Bytes 03 00 00 00 give 3.
    const uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return static_cast<int32_t>(v);
}

void MemoryStream::Write(std::span<const uint8_t> bytes) {
    const size_t end = position_ + bytes.size();
    // With length 4 and position 10, writing 2 bytes gives an end of 12: bytes 4 to 9 become zeros
    // and the length 12. A slice throws here before anything has changed.
    if (end > length_) {
        if (!expandable_) throw std::length_error("A slice of a stream cannot grow");
        buffer_->resize(origin_ + end, 0);
        length_ = end;
    }
    if (!bytes.empty()) std::memcpy(buffer_->data() + origin_ + position_, bytes.data(), bytes.size());
    position_ = end;
}

void MemoryStream::WriteInt32(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    Write(b);
}

std::span<const uint8_t> MemoryStream::Bytes() const {
    return {buffer_->data() + origin_, length_};
}

std::span<uint8_t> MemoryStream::MutableBytes() { return {buffer_->data() + origin_, length_}; }

std::vector<uint8_t> MemoryStream::ToArray() const {
    const auto bytes = Bytes();
    return {bytes.begin(), bytes.end()};
}

MemoryStream MemoryStream::Slice() const {
    // A position past the end is clamped, giving an empty slice. With origin 0, length 20 and
    // position 7, the slice has origin 7 and length 13.
    const size_t start = std::min(position_, length_);
    return MemoryStream(buffer_, origin_ + start, static_cast<size_t>(Remaining()));
}

void MemoryStream::Wipe() {
    // A stream that owns its growth clears the vector too, keeping its size equal to the length. A
    // slice leaves the size alone, because other streams still use the bytes around its window.
    if (expandable_) {
        if (!buffer_->empty()) OPENSSL_cleanse(buffer_->data(), buffer_->size());
        buffer_->clear();
    } else if (length_ > 0) {
        OPENSSL_cleanse(buffer_->data() + origin_, length_);
    }
    length_ = 0;
    position_ = 0;
}

namespace io_utils {

void CopyStream(MemoryStream& input, MemoryStream& output) {
    std::vector<uint8_t> chunk(kCopyBufferSize);
    for (size_t n; (n = input.Read(chunk)) > 0;) output.Write({chunk.data(), n});
}

void CopyStream(std::istream& input, MemoryStream& output) {
    std::vector<uint8_t> chunk(kCopyBufferSize);
    while (input) {
        input.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and sets the fail bit, yet its bytes count: 40,000
        // bytes arrive as 32,768 and then 7,232.
        const auto n = static_cast<size_t>(input.gcount());
        if (n == 0) break;
        output.Write({chunk.data(), n});
    }
}

void CopyStream(MemoryStream& input, std::ostream& output) {
    std::vector<uint8_t> chunk(kCopyBufferSize);
    for (size_t n; (n = input.Read(chunk)) > 0;) {
        output.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n));
    }
}

}  // namespace io_utils
}  // namespace rampion
