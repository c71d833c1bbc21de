#pragma once
// The save file's bytes without the engine around them: the same stages as the save chains,
// over whole buffers, with the same errors. For tools that show or build save files.
//
//   file = EncodeSaveFile(SerializeRecord(record).Bytes(), "1.0");
//   DecodedSaveFile decoded = DecodeSaveFile(file);   // throws on a damaged file
//   nlohmann::json fields = ParseSaveJson(decoded.plaintext);
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "shared/persistence/Crypto.h"
#include "shared/persistence/SaveCipherSettings.h"

namespace rampion {

struct DecodedSaveFile {
    std::string version;
    std::vector<uint8_t> plaintext;
};

// Version field, then the cipher envelope of `plaintext`.
std::vector<uint8_t> EncodeSaveFile(std::span<const uint8_t> plaintext, const std::string& version,
                                    const SaveCipherSettings& settings = {},
                                    Crypto::SeedSource seedSource = {});

// Throws what a restore would fail with: EndOfStreamError, InvalidOperationError (a version
// count of 0 or below), CryptoException ("Invalid hash!", bad padding, not whole blocks) or
// std::invalid_argument.
DecodedSaveFile DecodeSaveFile(std::span<const uint8_t> fileBytes,
                               const SaveCipherSettings& settings = {});

}  // namespace rampion
