#pragma once
// Where the server's unpredictable values come from: login tokens, match identities, secrets,
// levels and seeds. The running server draws from OpenSSL; tests hand in a seeded source so that
// a run repeats.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace rampion::server {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills every byte; throws std::runtime_error when no random bytes can be had.
    virtual void Fill(std::span<uint8_t> bytes) = 0;

    uint32_t NextUint32();
    // Uniform in [0, bound) without the bias of a plain remainder; bound > 0.
    uint32_t Below(uint32_t bound);
    // `byteCount` random bytes as lower-case hex.
    std::string Hex(size_t byteCount);
};

// OpenSSL's cryptographically strong generator.
std::unique_ptr<RandomSource> MakeSecureRandom();

// A repeatable source for tests and benchmarks: the same seed gives the same bytes.
std::unique_ptr<RandomSource> MakeSeededRandom(uint64_t seed);

}  // namespace rampion::server
