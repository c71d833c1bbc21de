/*
 * Encrypts a plaintext into an envelope and opens it again, regenerating the key material from two
 * seeds in the header. Encode draws the seeds and Decode reads them; from there both run the same
 * sequence: seed the first generator, spend one draw on seed2, seed the second, fill key and iv,
 * derive the mask. The generators are shared state that these steps advance, so an extra, missing
 * or reordered draw in one direction yields different keys. Encode masks after encrypting; Decode
 * unmasks before decrypting and checks the digest last.
 */
#include "shared/persistence/Crypto.h"

#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include "shared/foundation/WrapArithmetic.h"
#include "shared/persistence/SaveErrors.h"

namespace rampion {
namespace {

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(static_cast<uint32_t>(value)); }

// Wipes and frees a byte vector that held key material or plaintext.
struct SecretBytes {
    std::vector<uint8_t> bytes;
    // Runs when an exception unwinds too, so a hash mismatch in Decode still wipes the decrypted
    // bytes.
    ~SecretBytes() {
        if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    }
};

std::string OpenSslError() {
    const unsigned long code = ERR_get_error();
    // Drops whatever else is queued, so a later failure does not report an older error.
    ERR_clear_error();
    if (code == 0) return "unknown cipher error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-CBC with PKCS#7 padding, in one go (the state is small).
void Aes(bool encrypt, const std::array<uint8_t, 32>& key, const std::array<uint8_t, 16>& iv,
         std::span<const uint8_t> input, std::vector<uint8_t>& output) {
    // The cipher calls count in int; the margin of 32 covers the block that padding can add.
    if (input.size() > static_cast<size_t>(std::numeric_limits<int>::max() - 32)) {
        throw CryptoException("Data too large for the cipher");
    }
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw CryptoException("Cannot create a cipher context: " + OpenSslError());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1) {
        throw CryptoException("Cannot set up the cipher: " + OpenSslError());
    }
    // Padding adds 1 to 16 bytes, so one extra block is enough; 100 bytes encrypt to 112, and the
    // resize below cuts off the rest.
    output.assign(input.size() + Crypto::kBlockSize, 0);
    int written = 0;
    int last = 0;
    const bool ok =
        EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(),
                         static_cast<int>(input.size())) == 1 &&
        EVP_CipherFinal_ex(ctx.get(), output.data() + written, &last) == 1;
    if (!ok) {
        OPENSSL_cleanse(output.data(), output.size());
        output.clear();
        const std::string detail = OpenSslError();
        // Wrong padding is what a damaged body or wrong keys look like after decryption.
        if (!encrypt) throw CryptoException("Invalid padding: the data is damaged or was written with other keys");
        throw CryptoException("Encryption failed: " + detail);
    }
    output.resize(static_cast<size_t>(written + last));
}

std::array<uint8_t, Crypto::kDigestSize> Sha512(std::span<const uint8_t> data) {
    std::array<uint8_t, Crypto::kDigestSize> digest{};
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha512(), nullptr) != 1 ||
        size != digest.size()) {
        throw CryptoException("SHA-512 failed: " + OpenSslError());
    }
    return digest;
}

// The platform source of the header seeds: a freshly seeded generator per encode.
Crypto::SeedSource FreshSeedSource() {
    // Held by a shared pointer so that copies of the returned function go on drawing from one
    // engine instead of repeating each other's values.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine]() {
        return std::uniform_int_distribution<int32_t>(0, std::numeric_limits<int32_t>::max() - 1)(
            *engine);
    };
}

}  // namespace

Crypto::Crypto(const SaveCipherSettings& settings, SeedSource seedSource)
    : settings_(settings), seedSource_(std::move(seedSource)) {}

Crypto::~Crypto() {
    seed1 = 0;
    seed2 = 0;
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
}

// Each byte takes one draw from both generators, key first and then iv. Files already written
// decode only while this order stays.
void Crypto::SetKeys() {
    for (auto& byte : key) {
        const int32_t a = rand1.Next();
        const int32_t b = rand2.Next();
        byte = LowByte(a ^ b);
    }
    for (auto& byte : iv) {
        const int32_t a = rand1.Next();
        const int32_t b = rand2.Next();
        // The outer cast wraps the sum at 256: a low byte of 250 and an addend of 10 would give 4.
        byte = static_cast<uint8_t>(LowByte(wrap::Add(a, b)) + settings_.ivAddend);
    }
}

void Crypto::SeedFirstGenerator() {
    rand1 = Random1(wrap::Sub(seed1, settings_.seedOffsetA), wrap::Add(seed1, settings_.seedOffsetB));
}

// Has to follow SetKeys: it takes the 50th draw of rand1, one having gone into seed2, and the 49th
// of rand2.
uint8_t Crypto::MakeBodyMask() {
    const int32_t a = rand1.Next();
    const int32_t b = rand2.Next();
    rand3 = Random3(wrap::Sub(a, b));
    // Random3 doubles its seed, so the mask's lowest bit is always 0.
    return LowByte(rand3.Next());
}

MemoryStream Crypto::Encode(MemoryStream& inStream) {
    SeedSource source = seedSource_ ? seedSource_ : FreshSeedSource();
    seed1 = source();
    SeedFirstGenerator();
    const int32_t c = source();
    seed2 = rand1.Next() ^ c;
    rand2 = Random2(seed2);
    SetKeys();
    const uint8_t mask = MakeBodyMask();

    inStream.SetPosition(0);
    auto digest = Sha512(inStream.Bytes());
    inStream.SetPosition(inStream.Length());
    inStream.Write(digest);
    OPENSSL_cleanse(digest.data(), digest.size());

    MemoryStream out;
    out.WriteInt32(seed1);
    out.WriteInt32(seed2);

    SecretBytes cipher;
    Aes(true, key, iv, inStream.Bytes(), cipher.bytes);
    for (auto& byte : cipher.bytes) byte ^= mask;
    out.Write(cipher.bytes);

    // Leave nothing of the plaintext or its digest in the caller's stream.
    OPENSSL_cleanse(cipher.bytes.data(), cipher.bytes.size());
    // The cleansed cipher buffer is now all zeros and 1 to 16 bytes longer than plaintext plus
    // digest, so writing it from 0 covers everything.
    inStream.SetPosition(0);
    inStream.Write(cipher.bytes);

    out.SetPosition(0);
    return out;
}

MemoryStream Crypto::Decode(MemoryStream& inStream) {
    seed1 = inStream.ReadInt32();
    seed2 = inStream.ReadInt32();
    std::vector<uint8_t> body(static_cast<size_t>(inStream.Remaining()));
    inStream.ReadExactly(body);

    SeedFirstGenerator();
    rand1.Next();  // the draw that made seed2 when the file was written
    rand2 = Random2(seed2);
    SetKeys();
    const uint8_t mask = MakeBodyMask();

    // Even an empty plaintext encrypts to 80 bytes (64 of digest and a full block of padding), so
    // an empty body cannot come from Encode.
    if (body.empty() || body.size() % kBlockSize != 0) {
        throw CryptoException("Cipher body of " + std::to_string(body.size()) +
                              " bytes is not a whole number of " + std::to_string(kBlockSize) +
                              "-byte blocks");
    }
    for (auto& byte : body) byte ^= mask;

    SecretBytes plain;
    Aes(false, key, iv, body, plain.bytes);
    // Also keeps the subtraction below from wrapping around to a huge length.
    if (plain.bytes.size() < kDigestSize) {
        throw std::invalid_argument("Decrypted data of " + std::to_string(plain.bytes.size()) +
                                    " bytes is shorter than its " + std::to_string(kDigestSize) +
                                    "-byte digest");
    }
    // A view into plain, not a copy: 164 decrypted bytes split into 100 of text and 64 of digest.
    const std::span<const uint8_t> text(plain.bytes.data(), plain.bytes.size() - kDigestSize);
    auto digest = Sha512(text);
    const uint8_t* stored = plain.bytes.data() + text.size();
    for (size_t i = 0; i < kDigestSize; ++i) {
        if (digest[i] != stored[i]) {
            OPENSSL_cleanse(digest.data(), digest.size());
            throw CryptoException("Invalid hash!");
        }
    }
    OPENSSL_cleanse(digest.data(), digest.size());
    return MemoryStream::FromBytes(text);
}

}  // namespace rampion
