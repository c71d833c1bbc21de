#pragma once
// Signed 32-bit arithmetic with wrap-around, as every client of a match computes it. Done in
// unsigned so that overflow is defined.
#include <cstdint>

namespace rampion::wrap {

inline int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// |INT32_MIN| stays INT32_MIN, as a 32-bit machine computes it.
inline int32_t Abs(int32_t x) { return x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x; }
// The multiplicative inverse of an odd number modulo 2^32, by Newton's iteration: each step
// doubles the number of correct low bits, and x = a is right in the lowest three. It runs a
// linear congruential sequence backwards.
inline uint32_t InverseOfOdd(uint32_t a) {
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

}  // namespace rampion::wrap
