#pragma once
// What every race protocol record must satisfy once decoded: its encoding decodes again, and to a
// record with the same encoding (the encoder's sizes agree with what it writes for every record a
// decoder can produce, NaN payloads and negative varints included).
#include <functional>
#include <optional>
#include <string>

#include "FuzzTarget.h"
#include "shared/net/ProtocolCodec.h"

namespace rr_fuzz {

inline std::string Hex(rampion::ByteView bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

template <typename Record, typename Decode>
void CheckStableEncoding(const Record& decoded, Decode decode) {
    const rampion::ProtocolModel& model = rampion::ProtocolModel::Instance();
    const rampion::Bytes once = model.Encode(decoded);
    std::optional<Record> again;
    try {
        again.emplace(decode(rampion::ByteView(once)));
    } catch (const rampion::ProtocolDecodeError& error) {
        Fail(__FILE__, __LINE__, "the encoding of a decoded record does not decode: " + std::string(error.what()) +
                                     " (encoding " + Hex(once) + ")");
    }
    const rampion::Bytes twice = model.Encode(*again);
    FUZZ_CHECK(twice == once, "re-encoding changed " + Hex(once) + " into " + Hex(twice));
}

// The whole target for one record: decode the input as it, and check the re-encoding.
template <typename Record, typename Decode>
int FuzzRecord(const uint8_t* data, size_t size, Decode decode) {
    std::optional<Record> decoded;
    try {
        decoded.emplace(decode(rampion::ByteView(data, size)));
    } catch (const rampion::ProtocolDecodeError&) {
        return 0;
    }
    CheckStableEncoding(*decoded, decode);
    return 0;
}

}  // namespace rr_fuzz
