#pragma once
// The payload of a race event that carries a number (the obstacle a runner stumbled over): the
// four bytes of an int32, least significant first, as every client and the server read them.
#include <cstdint>
#include <vector>

namespace rampion {

inline std::vector<uint8_t> Int32EventPayload(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16),
            static_cast<uint8_t>(bits >> 24)};
}

// `bytes` holds at least four bytes.
inline int32_t Int32OfEventPayload(const std::vector<uint8_t>& bytes) {
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

}  // namespace rampion
