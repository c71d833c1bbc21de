#pragma once
// The values that, together with the two seed words in a save file's header, rebuild the file's
// AES key and initialization vector. They act as the game's built-in key, so they are settings
// rather than literals scattered through the cipher: the defaults below are the only place they
// are written down, and whoever builds a cipher (the save manager, the tools) may pass other
// values. Every build that must read the same files has to use the same three values; changing a
// default makes every existing save file unreadable.
#include <cstdint>

namespace rampion {

namespace save_cipher_defaults {
// Subtracted from the first header seed to form the first generator's first argument.
inline constexpr int32_t kSeedOffsetA = 0x3A5C9E17;
// Added to the first header seed to form the first generator's second argument.
inline constexpr int32_t kSeedOffsetB = 0x1F6B2D43;
// Added into every initialization-vector byte.
inline constexpr uint8_t kIvAddend = 0x5D;
}  // namespace save_cipher_defaults

struct SaveCipherSettings {
    int32_t seedOffsetA = save_cipher_defaults::kSeedOffsetA;
    int32_t seedOffsetB = save_cipher_defaults::kSeedOffsetB;
    uint8_t ivAddend = save_cipher_defaults::kIvAddend;

    bool operator==(const SaveCipherSettings&) const = default;
};

}  // namespace rampion
