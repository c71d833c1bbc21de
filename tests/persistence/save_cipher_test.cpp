/*
 * Tests the save cipher by encoding and decoding with Crypto and by taking envelopes apart without
 * it. An envelope is two little-endian 32-bit seeds followed by AES-256-CBC cipher text, XORed
 * with a one-byte mask, of the plaintext and its SHA-512 digest. Derive turns the seeds into key,
 * initialization vector and mask, RawAes then opens or builds a body, and the results are compared
 * with what Crypto gives. Damaged, cut and wrongly keyed envelopes must fail with an error of the
 * expected kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "shared/persistence/Crypto.h"
#include "shared/persistence/SaveErrors.h"

using namespace rampion;

namespace {

// Header seeds from a fixed generator, so that every run sees the same envelopes.
Crypto::SeedSource FixedSeeds(uint32_t seed) {
    // Copies of the returned source share this generator, so they carry on one sequence instead of
    // each starting it again.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] {
        return std::uniform_int_distribution<int32_t>(0, std::numeric_limits<int32_t>::max() - 1)(*engine);
    };
}

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

// Restarts the seed sequence on each call, so equal arguments give equal envelopes;
// EnvelopeIsTheMaskedCipherTextOfPlaintextAndDigest relies on this to replay the draws.
std::vector<uint8_t> EncodeBytes(const std::vector<uint8_t>& plaintext, uint32_t seed,
                                 const SaveCipherSettings& settings = {}) {
    MemoryStream in(plaintext);
    return Crypto(settings, FixedSeeds(seed)).Encode(in).ToArray();
}

std::vector<uint8_t> DecodeBytes(const std::vector<uint8_t>& envelope,
                                 const SaveCipherSettings& settings = {}) {
    MemoryStream in(envelope);
    return Crypto(settings).Decode(in).ToArray();
}

// The lowest byte comes first: 15 CD 5B 07 gives 0x075BCD15, which is 123456789. The caller must
// supply four bytes from the offset on.
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[offset]) |
                                (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
                                (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
                                (static_cast<uint32_t>(bytes[offset + 3]) << 24));
}

// The key, initialization vector and body mask that the seeds stand for, derived here step by step
// as the file format defines them, independently of Crypto.
struct CipherParts {
    std::array<uint8_t, 32> key;
    std::array<uint8_t, 16> iv;
    uint8_t mask;
};

// Both generators advance together, one draw each per result byte: 32 pairs for the key, 16 for
// the vector and one for the mask. The order of these steps is part of the format, since a draw
// added, dropped or moved changes what follows it.
CipherParts Derive(int32_t seed1, int32_t seed2, const SaveCipherSettings& settings = {}) {
    // Unsigned arithmetic lets the offsets wrap around, where signed overflow would be undefined.
    const uint32_t s1 = static_cast<uint32_t>(seed1);
    Random1 r1(static_cast<int32_t>(s1 - static_cast<uint32_t>(settings.seedOffsetA)),
               static_cast<int32_t>(s1 + static_cast<uint32_t>(settings.seedOffsetB)));
    r1.Next();  // the draw the writer used for seed2
    Random2 r2(seed2);
    CipherParts parts{};
    for (auto& b : parts.key) {
        const uint32_t a = static_cast<uint32_t>(r1.Next());
        b = static_cast<uint8_t>(a ^ static_cast<uint32_t>(r2.Next()));
    }
    for (auto& b : parts.iv) {
        const uint32_t a = static_cast<uint32_t>(r1.Next());
        b = static_cast<uint8_t>(static_cast<uint8_t>(a + static_cast<uint32_t>(r2.Next())) + settings.ivAddend);
    }
    const uint32_t a = static_cast<uint32_t>(r1.Next());
    parts.mask = static_cast<uint8_t>(Random3(static_cast<int32_t>(a - static_cast<uint32_t>(r2.Next()))).Next());
    return parts;
}

// Runs AES-256-CBC in one go with OpenSSL's default PKCS#7 padding, which is added when encrypting
// and checked and removed when decrypting.
std::vector<uint8_t> RawAes(bool encrypt, const CipherParts& parts, const std::vector<uint8_t>& in) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                       &EVP_CIPHER_CTX_free);
    std::vector<uint8_t> out(in.size() + 16);
    int n = 0, last = 0;
    EXPECT_EQ(EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, parts.key.data(),
                                parts.iv.data(), encrypt ? 1 : 0), 1);
    EXPECT_EQ(EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())), 1);
    EXPECT_EQ(EVP_CipherFinal_ex(ctx.get(), out.data() + n, &last), 1);
    out.resize(static_cast<size_t>(n + last));
    return out;
}

std::vector<uint8_t> Sha512(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> digest(64);
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha512(), nullptr);
    return digest;
}

// Runs a decode that must fail the way damage shows up: bad padding or a digest mismatch.
void ExpectDamageDetected(const std::vector<uint8_t>& envelope, const std::string& what) {
    try {
        DecodeBytes(envelope);
        ADD_FAILURE() << what << ": decoded without an error";
    } catch (const CryptoException& e) {
        const std::string message = e.what();
        // A wrong last block mostly has bad padding, but now and then it happens to end in a valid
        // one, such as a single 0x01; then the digest has to catch it.
        EXPECT_TRUE(message == "Invalid hash!" || message.starts_with("Invalid padding"))
            << what << ": " << message;
    }
}

}  // namespace

TEST(SaveCipher, RoundTripsPlaintextsAroundTheBlockBoundaries) {
    // 47, 48 and 49 bytes plus the 64-byte digest end just below, on and just above a block
    // boundary; PKCS#7 always adds 1 to 16 bytes.
    for (size_t size : {0u, 1u, 47u, 48u, 49u, 1000u}) {
        SCOPED_TRACE(size);
        const auto plaintext = Pattern(size);
        MemoryStream in(plaintext);
        MemoryStream envelope = Crypto({}, FixedSeeds(static_cast<uint32_t>(size))).Encode(in);

        const size_t body = envelope.Length() - Crypto::kHeaderSize;
        EXPECT_EQ(envelope.Position(), 0u);
        // Integer division, then one more block: 47 bytes give 111 / 16 + 1 = 7 blocks, 48 give
        // 112 / 16 + 1 = 8, since a full last block is followed by a whole block of padding.
        EXPECT_EQ(body, ((size + 64) / 16 + 1) * 16);
        EXPECT_GE(body, 80u);
        // The caller's stream keeps nothing of the plaintext or the digest.
        EXPECT_EQ(in.Length(), body);
        EXPECT_TRUE(std::all_of(in.Bytes().begin(), in.Bytes().end(), [](uint8_t b) { return b == 0; }));

        MemoryStream decoded = Crypto().Decode(envelope);
        EXPECT_EQ(decoded.Position(), 0u);
        EXPECT_EQ(decoded.ToArray(), plaintext);
    }
}

TEST(SaveCipher, EnvelopeIsTheMaskedCipherTextOfPlaintextAndDigest) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        const auto plaintext = Pattern(100);
        const auto envelope = EncodeBytes(plaintext, seed);

        // Replays the two draws EncodeBytes made: the first is stored as it is, the second only
        // after XOR with Random1's first draw, the one that Derive discards.
        auto source = FixedSeeds(seed);
        const int32_t seed1 = source();
        const int32_t c = source();
        ASSERT_EQ(ReadInt32(envelope, 0), seed1);
        const uint32_t s1 = static_cast<uint32_t>(seed1);
        Random1 first(static_cast<int32_t>(s1 - static_cast<uint32_t>(save_cipher_defaults::kSeedOffsetA)),
                      static_cast<int32_t>(s1 + static_cast<uint32_t>(save_cipher_defaults::kSeedOffsetB)));
        ASSERT_EQ(ReadInt32(envelope, 4), first.Next() ^ c);

        const CipherParts parts = Derive(seed1, ReadInt32(envelope, 4));
        // With the lowest bit clear, the mask leaves the lowest bit of each body byte as the
        // cipher wrote it.
        EXPECT_EQ(parts.mask & 1, 0);
        std::vector<uint8_t> body(envelope.begin() + 8, envelope.end());
        for (auto& b : body) b ^= parts.mask;
        auto expected = plaintext;
        const auto digest = Sha512(plaintext);
        expected.insert(expected.end(), digest.begin(), digest.end());
        EXPECT_EQ(RawAes(false, parts, body), expected);
    }
}

TEST(SaveCipher, EnvelopeOfFixedSeedsStaysTheSame) {
    // Files already on players' devices must stay readable: any change to the derivation, the
    // constants or the layout shows up here.
    const std::string text = "Rampion";
    MemoryStream in(std::vector<uint8_t>(text.begin(), text.end()));
    int draw = 0;
    // The first call gives seed1, the second the value that is mixed into seed2. The 7 bytes of
    // text and 64 of digest pad to 80, so the envelope has 88 bytes, or 176 hex digits.
    const auto envelope = Crypto({}, [&draw] { return draw++ == 0 ? 123456789 : 987654321; }).Encode(in).ToArray();
    // seed1 123456789, then the cipher body of "Rampion" and its digest.
    static const char* kExpected =
        "15cd5b07569c58d1e1fe9eae456dc1f1ae452a9dd2a94fba659aea4359481d6c"
        "b92827c9f6263739e006f23c9f5d599840d409a25870379aec152dc931c2d48f"
        "8c9cf710d9e1d06c3bef407c8527030dfe3f88afe58dff94";
    std::string hex;
    for (uint8_t b : envelope) {
        static const char* digits = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    EXPECT_EQ(hex, kExpected);
}

TEST(SaveCipher, DamageToBodyOrKeyBearingSeedBitsIsDetected) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const std::vector<Damage> damages = {
        {"first body byte", [](auto& e) { e[8] ^= 0x01; }},
        {"middle body byte", [](auto& e) { e[8 + (e.size() - 8) / 2] ^= 0x80; }},
        {"first byte of the last-but-one block", [](auto& e) { e[e.size() - 32] ^= 0x10; }},
        {"last body byte", [](auto& e) { e.back() ^= 0x01; }},
        {"lowest bit of the first seed", [](auto& e) { e[0] ^= 0x01; }},
        {"top byte of the first seed", [](auto& e) { e[3] ^= 0x40; }},
        {"lowest bit of the second seed", [](auto& e) { e[4] ^= 0x01; }},
        {"top bit of the second seed's low byte", [](auto& e) { e[4] ^= 0x80; }},
    };
    // These leave 16, 15 and 4 bytes of padding. In CBC a flipped bit in the last-but-one block
    // also flips the same bit of the last one: at size 0 that hits the padding, at the other sizes
    // the digest's tail, which leaves the padding whole.
    for (size_t size : {0u, 49u, 300u}) {
        for (uint32_t seed = 10; seed < 16; ++seed) {
            const auto envelope = EncodeBytes(Pattern(size), seed);
            for (const auto& damage : damages) {
                auto damaged = envelope;
                damage.apply(damaged);
                ExpectDamageDetected(damaged, std::string(damage.what) + ", size " +
                                                  std::to_string(size) + ", seed " + std::to_string(seed));
            }
        }
    }
}

TEST(SaveCipher, BitsEightToThirtyOneOfTheSecondSeedDoNotReachTheKey) {
    // Only the low byte of seed2 feeds the key, the IV and the mask, so these edits still decode.
    for (uint32_t flip : {0x00000100u, 0x0000FF00u, 0x00010000u, 0x80000000u, 0x7FFFFF00u}) {
        for (uint32_t seed = 20; seed < 24; ++seed) {
            SCOPED_TRACE(testing::Message() << std::hex << flip << " seed " << seed);
            const auto plaintext = Pattern(64);
            auto envelope = EncodeBytes(plaintext, seed);
            // The flip is spread lowest byte first, as the header stores the seed. Its low byte is
            // 0 in each case, so envelope[4] keeps its value.
            for (int i = 0; i < 4; ++i) envelope[4 + i] ^= static_cast<uint8_t>(flip >> (8 * i));
            EXPECT_EQ(DecodeBytes(envelope), plaintext);
        }
    }
}

TEST(SaveCipher, ShortOrMisalignedEnvelopesFailWithTheirOwnErrors) {
    const auto envelope = EncodeBytes(Pattern(10), 30);
    for (size_t length = 0; length < 8; ++length) {
        EXPECT_THROW(DecodeBytes({envelope.begin(), envelope.begin() + static_cast<long>(length)}),
                     EndOfStreamError)
            << length;
    }
    // An empty body is refused although 0 is a multiple of 16; 15 is one byte short of a block and
    // 81 one more than five.
    for (size_t body : {0u, 15u, 81u}) {
        std::vector<uint8_t> misaligned(envelope.begin(), envelope.begin() + 8);
        misaligned.resize(8 + body, 0x5A);
        EXPECT_THROW(DecodeBytes(misaligned), CryptoException) << body;
    }
    // A well-formed body whose plaintext is too short to hold a digest.
    std::vector<uint8_t> shortBody(envelope.begin(), envelope.begin() + 8);
    const CipherParts parts = Derive(ReadInt32(envelope, 0), ReadInt32(envelope, 4));
    // Keeping the header lets Derive give the matching key, so the padding is valid and 10 bytes
    // come out, fewer than the 64 a digest takes. This is why the error is not a CryptoException.
    for (uint8_t b : RawAes(true, parts, Pattern(10))) shortBody.push_back(b ^ parts.mask);
    EXPECT_THROW(DecodeBytes(shortBody), std::invalid_argument);
}

TEST(SaveCipher, EveryCipherSettingTakesPart) {
    SaveCipherSettings offsetA, offsetB, addend;
    offsetA.seedOffsetA += 1;
    offsetB.seedOffsetB += 1;
    addend.ivAddend = static_cast<uint8_t>(addend.ivAddend + 1);
    for (const auto& other : {offsetA, offsetB, addend}) {
        const auto plaintext = Pattern(40);
        const auto envelope = EncodeBytes(plaintext, 40, other);
        EXPECT_EQ(DecodeBytes(envelope, other), plaintext);
        // A changed addend alters only the initialization vector, and with it only the first
        // plaintext block. The padding at the end stays valid, so the digest has to notice.
        ExpectDamageDetected(envelope, "read with the default settings");
    }
}

TEST(SaveCipher, DefaultSeedSourceGivesDecodableEnvelopesWithSeedsInRange) {
    for (int i = 0; i < 3; ++i) {
        const auto plaintext = Pattern(20);
        MemoryStream in(plaintext);
        const auto envelope = Crypto().Encode(in).ToArray();
        // Only the first seed is checked for its range, because the second is stored after XOR
        // with a generator draw.
        const int32_t seed1 = ReadInt32(envelope, 0);
        EXPECT_GE(seed1, 0);
        EXPECT_LE(seed1, std::numeric_limits<int32_t>::max() - 1);
        EXPECT_EQ(DecodeBytes(envelope), plaintext);
    }
}
