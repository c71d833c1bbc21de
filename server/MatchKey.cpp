/*
 * Packs two seeds and a key length into the nine bytes of a match secret, and rebuilds the key by
 * reading those bytes back and drawing from a generator seeded with them.
 */
#include "MatchKey.h"

#include <algorithm>

#include <openssl/evp.h>

#include "shared/persistence/SeededRandom.h"

namespace rampion::server {
namespace {

// Shifting the unsigned copy fixes the byte order whatever the host's own: 258 is stored as 2, 1,
// 0, 0.
void PutLittleEndian(MatchSecret& secret, size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) secret[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetLittleEndian(const MatchSecret& secret, size_t offset) {
    uint32_t bits = 0;
    // Each byte is widened to unsigned before the shift, so a high fourth byte cannot run into a
    // sign bit.
    for (size_t i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(secret[offset + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

}  // namespace

MatchSecret MakeSecret(int32_t seed1, int32_t seed2, uint8_t keyLength) {
    MatchSecret secret{};
    PutLittleEndian(secret, 0, seed1);
    PutLittleEndian(secret, 4, seed2);
    secret[8] = keyLength;
    return secret;
}

std::vector<uint8_t> DeriveMatchKey(const MatchSecret& secret) {
    Random1 generator(GetLittleEndian(secret, 0), GetLittleEndian(secret, 4));
    // The length comes from one byte, so a key has 0 to 255 bytes.
    std::vector<uint8_t> key(secret[8]);
    // One draw per byte, in order: an extra or skipped draw would change the bytes after it.
    for (uint8_t& byte : key) byte = static_cast<uint8_t>(generator.Next(256));
    return key;
}

std::string EncodeBase64(std::span<const uint8_t> bytes) {
    // Four characters for each begun group of three bytes: 9 bytes give 12, 10 give 16.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(std::max(written, 0)));
    return text;
}

}  // namespace rampion::server
