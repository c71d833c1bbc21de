/*
 * Converts between plaintext and save file bytes purely in memory. Encoding builds a chain in
 * which the cipher stage hands on to the version stage and a collecting writer catches the result.
 * Decoding has no chain: it reads the version field first, because what follows that field in the
 * stream is the envelope the cipher needs.
 */
#include "shared/persistence/SaveFileCodec.h"

#include <algorithm>
#include <memory>

#include "shared/persistence/MemoryStream.h"
#include "shared/persistence/SaveChain.h"

namespace rampion {
namespace {

// The end of a chain that keeps what reaches it.
class CollectingWriter : public ISaveWriter<MemoryStream> {
public:
    explicit CollectingWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Write(MemoryStream& input) override {
        // Clamped because subspan with an offset beyond the end is undefined; a stream standing at
        // its end gives an empty result.
        const auto bytes = input.Bytes().subspan(std::min(input.Position(), input.Length()));
        out_.assign(bytes.begin(), bytes.end());
    }

private:
    std::vector<uint8_t>& out_;
};

}  // namespace

std::vector<uint8_t> EncodeSaveFile(std::span<const uint8_t> plaintext, const std::string& version,
                                    const SaveCipherSettings& settings,
                                    Crypto::SeedSource seedSource) {
    // Declared before the chain, whose last writer holds a reference to it.
    std::vector<uint8_t> file;
    CryptSaveEncoder chain(
        std::make_unique<VersionEncoder>(version, std::make_unique<CollectingWriter>(file)),
        settings, std::move(seedSource));
    MemoryStream input = MemoryStream::FromBytes(plaintext);
    chain.Write(input);
    input.Wipe();
    return file;
}

DecodedSaveFile DecodeSaveFile(std::span<const uint8_t> fileBytes,
                               const SaveCipherSettings& settings) {
    MemoryStream file = MemoryStream::FromBytes(fileBytes);
    DecodedSaveFile decoded;
    decoded.version = ReadVersionField(file);
    MemoryStream envelope = file.Slice();
    MemoryStream plain = Crypto(settings).Decode(envelope);
    decoded.plaintext = plain.ToArray();
    plain.Wipe();
    return decoded;
}

}  // namespace rampion
