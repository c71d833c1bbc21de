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

}  // namespace rampion::wrap
