// `rampion-tool proto`: JSON to a record's bytes and bytes to JSON, for each of the seven types.
// The first byte picks the type, the direction and, for a Message, a key length (0 to 9 bytes
// follow); the rest is the JSON text or the bytes. Whatever one direction produces, the other
// reads back to the same thing.
#include <stdexcept>
#include <string>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "ProtocolJson.h"
#include "ProtocolRoundTrip.h"

namespace {

using protocol_json::RecordType;

constexpr int kTypes = 7;

// Bytes the tool printed for JSON must decode to JSON that encodes to the same bytes.
void CheckBytesRoundTrip(RecordType type, const rampion::Bytes& bytes, rampion::ByteView key) {
    std::string json;
    try {
        json = protocol_json::DecodeToJson(type, bytes, key);
    } catch (const rampion::ProtocolDecodeError& error) {
        rr_fuzz::Fail(__FILE__, __LINE__, "the tool's own bytes do not decode: " + std::string(error.what()));
    }
    rampion::Bytes again;
    try {
        again = protocol_json::EncodeJson(type, json, key);
    } catch (const std::runtime_error& error) {
        rr_fuzz::Fail(__FILE__, __LINE__, "the tool's own JSON does not encode: " + std::string(error.what()) + " (" + json + ")");
    }
    FUZZ_CHECK(again == bytes, json + " encodes to " + rr_fuzz::Hex(again) + ", not " + rr_fuzz::Hex(bytes));
}

}  // namespace

RR_FUZZ_TARGET(tool_proto) {
    rr_fuzz::FuzzInput input(data, size);
    const uint8_t choice = input.Byte();
    const auto type = static_cast<RecordType>(choice % kTypes);
    const bool encode = (choice / kTypes) % 2 == 1;
    rampion::Bytes key;
    if (type == RecordType::Message) {
        const auto keyBytes = input.Take(input.Byte() % 10);
        key.assign(keyBytes.begin(), keyBytes.end());
    }
    const auto rest = input.Rest();

    if (encode) {
        rampion::Bytes bytes;
        try {
            bytes = protocol_json::EncodeJson(type, rr_fuzz::AsText(rest), key);
        } catch (const std::runtime_error&) {
            return 0;
        }
        CheckBytesRoundTrip(type, bytes, key);
    } else {
        std::string json;
        try {
            json = protocol_json::DecodeToJson(type, rest, key);
        } catch (const rampion::ProtocolDecodeError&) {
            return 0;
        }
        rampion::Bytes bytes;
        try {
            bytes = protocol_json::EncodeJson(type, json, key);
        } catch (const std::runtime_error& error) {
            rr_fuzz::Fail(__FILE__, __LINE__, "decoded JSON does not encode: " + std::string(error.what()) + " (" + json + ")");
        }
        CheckBytesRoundTrip(type, bytes, key);
    }
    return 0;
}
