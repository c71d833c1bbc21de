/*
 * Builds integers, bounded integers and hex text on a single virtual Fill, so both sources behave
 * alike apart from where their bytes come from. One draws on OpenSSL, the other repeats the same
 * bytes for the same seed.
 */
#include "RandomSource.h"

#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <openssl/rand.h>

namespace rampion::server {

uint32_t RandomSource::NextUint32() {
    uint8_t bytes[4];
    Fill(bytes);
    // Lowest byte first whatever the machine's byte order, so a seed gives the same numbers
    // everywhere: bytes 1, 2, 0, 0 make 513.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint32_t RandomSource::Below(uint32_t bound) {
    if (bound == 0) throw std::invalid_argument("RandomSource::Below needs a bound above 0");
    // Values in the last incomplete run of `bound` would favour the small results.
    const uint32_t limit = std::numeric_limits<uint32_t>::max() - std::numeric_limits<uint32_t>::max() % bound;
    // For a bound of 10 the limit is 4294967290; the six values from there up are drawn again.
    // Less than half the range is ever refused, so few rounds are needed.
    for (;;) {
        const uint32_t value = NextUint32();
        if (value < limit) return value % bound;
    }
}

std::string RandomSource::Hex(size_t byteCount) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<uint8_t> bytes(byteCount);
    Fill(bytes);
    std::string text;
    text.reserve(byteCount * 2);
    for (const uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

namespace {

class SecureRandom final : public RandomSource {
public:
    void Fill(std::span<uint8_t> bytes) override {
        if (bytes.empty()) return;
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
            throw std::runtime_error("OpenSSL could not produce random bytes");
    }
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : engine_(seed) {}
    void Fill(std::span<uint8_t> bytes) override {
        // One engine step per byte, so two fills of 4 bytes give the same bytes as one of 8.
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(engine_() & 0xff);
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace

std::unique_ptr<RandomSource> MakeSecureRandom() { return std::make_unique<SecureRandom>(); }
std::unique_ptr<RandomSource> MakeSeededRandom(uint64_t seed) { return std::make_unique<SeededRandom>(seed); }

}  // namespace rampion::server
