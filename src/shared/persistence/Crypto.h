#pragma once
// The cipher layer of the save file. Encode wraps a plaintext into an envelope
//
//   offset 0   4 bytes  seed1, signed 32-bit little-endian, 0 to 2^31 - 2
//   offset 4   4 bytes  seed2, signed 32-bit little-endian
//   offset 8   16 x k   AES-256-CBC/PKCS#7 of (plaintext, then its 64-byte SHA-512 digest),
//                       every byte exclusive-ored with a one-byte body mask (k >= 5)
//
// The key, the initialization vector and the mask are never stored: they are rebuilt from the
// two seed words by Random1/Random2/Random3 and the cipher settings. The digest makes damage or
// editing show up on reading.
//
// Only the low byte of seed2 reaches the key, the initialization vector and the mask: Random2's
// low byte after a step depends only on the low byte before it, and every derived byte is a low
// byte of sums, differences or exclusive ors. So bits 8 to 31 of seed2 can change and the file
// still decodes. That is a property of the format and readers rely on it staying so.
#include <array>
#include <cstdint>
#include <functional>

#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveCipherSettings.h"
#include "shared/persistence/SeededRandom.h"

namespace rampion {

// One object per encode or decode; not shared between threads.
class Crypto {
public:
    // Source of the two header seeds of an encode: each call returns an independent value in
    // 0 .. 2^31 - 2. Without one, every Encode draws from a freshly seeded generator.
    using SeedSource = std::function<int32_t()>;

    static constexpr size_t kDigestSize = 64;
    static constexpr size_t kBlockSize = 16;
    static constexpr size_t kHeaderSize = 8;

    explicit Crypto(const SaveCipherSettings& settings = {}, SeedSource seedSource = {});
    ~Crypto();
    Crypto(const Crypto&) = delete;
    Crypto& operator=(const Crypto&) = delete;

    // Returns the envelope positioned at 0. Appends the digest to `inStream` and then overwrites
    // its content with zeros (it grows by the padding length), so no plaintext stays behind.
    MemoryStream Encode(MemoryStream& inStream);
    // `inStream` is positioned at the first seed word. Returns the plaintext positioned at 0.
    // Throws EndOfStreamError (fewer than 8 bytes), CryptoException (not whole blocks, bad
    // padding, "Invalid hash!") or std::invalid_argument (decrypted data shorter than a digest).
    MemoryStream Decode(MemoryStream& inStream);

    // Fills key and iv from rand1 and rand2, advancing each 48 times.
    void SetKeys();

    int32_t seed1 = 0;
    int32_t seed2 = 0;
    std::array<uint8_t, 32> key{};
    std::array<uint8_t, 16> iv{};
    Random1 rand1{0, 0};
    Random2 rand2{0};
    Random3 rand3{0};

private:
    // Builds rand1 from seed1 and the settings' offsets.
    void SeedFirstGenerator();
    // Builds rand3 from rand1 and rand2 and returns the body mask.
    uint8_t MakeBodyMask();

    SaveCipherSettings settings_;
    SeedSource seedSource_;
};

}  // namespace rampion
