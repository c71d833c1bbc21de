#pragma once
// Structured values taken from the front of a fuzz input, for targets whose input is not one
// file format but the parameters of a computation (a level's numbers, a key and a datagram).
// Running out of bytes gives zeros, so every input means something and short inputs stay short.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace rr_fuzz {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}

    uint8_t Byte() { return at_ < end_ ? *at_++ : 0; }

    uint32_t Word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }

    bool Flag() { return (Byte() & 1) != 0; }

    // A whole number from `from` to `to`, both included.
    int Between(int from, int to) {
        const uint32_t span = static_cast<uint32_t>(to - from) + 1;
        return from + static_cast<int>((span > 256 ? Word() : Byte()) % span);
    }

    // A float from its raw bits: every value a file could hold, NaN and infinities included.
    float AnyFloat() {
        const uint32_t bits = Word();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A float from `from` to `to` in 256 steps; the ends are reached exactly.
    float Scaled(float from, float to) { return from + (to - from) * (static_cast<float>(Byte()) / 255.0f); }

    std::span<const uint8_t> Take(size_t count) {
        const size_t n = count < Remaining() ? count : Remaining();
        std::span<const uint8_t> piece(at_, n);
        at_ += n;
        return piece;
    }

    std::span<const uint8_t> Rest() { return Take(Remaining()); }
    size_t Remaining() const { return static_cast<size_t>(end_ - at_); }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

inline std::string AsText(std::span<const uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace rr_fuzz
