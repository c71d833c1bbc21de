/*
 * Builds the encrypted and versioned layers of a save file and parses the version field back. Each
 * encoder makes a new stream from its input and passes it to the next stage, so the input's bytes
 * are not changed by the version step. ReadVersionField leaves the position just after the version
 * text, where VersionDecoder slices off the rest.
 */
#include "shared/persistence/SaveChain.h"

#include <limits>

namespace rampion {

void CryptSaveEncoder::Write(MemoryStream& input) {
    MemoryStream envelope = Crypto(settings_, seedSource_).Encode(input);
    next_->Write(envelope);
}

VersionEncoder::VersionEncoder(const std::string& version,
                               std::unique_ptr<ISaveWriter<MemoryStream>> next)
    : currentVersion_(version.begin(), version.end()), next_(std::move(next)) {
    // The upper bound keeps the size within the signed 32-bit count that Write stores.
    if (currentVersion_.empty() ||
        currentVersion_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        // A reader rejects a count of 0 or below, so such a file could never be read back.
        throw InvalidOperationError("A save version must be a non-empty text");
    }
}

void VersionEncoder::Write(MemoryStream& input) {
    MemoryStream output;
    output.WriteInt32(static_cast<int32_t>(currentVersion_.size()));
    output.Write(currentVersion_);
    output.Write(input.Bytes());
    output.SetPosition(0);
    next_->Write(output);
}

std::string ReadVersionField(MemoryStream& input) {
    const int32_t count = input.ReadInt32();
    if (count <= 0) {
        throw InvalidOperationError("Invalid version length " + std::to_string(count) +
                                    ": not a save file");
    }
    // Checked before the string is allocated, so a damaged count near 2^31 cannot request
    // gigabytes.
    if (input.Remaining() < static_cast<uint64_t>(count)) {
        throw EndOfStreamError("Version length " + std::to_string(count) + " exceeds the " +
                               std::to_string(input.Remaining()) + " bytes left");
    }
    std::string version(static_cast<size_t>(count), '\0');
    input.ReadExactly({reinterpret_cast<uint8_t*>(version.data()), version.size()});
    return version;
}

}  // namespace rampion
