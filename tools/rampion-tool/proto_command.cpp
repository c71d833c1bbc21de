// rampion-tool proto: the race protocol's records to and from their bytes, for checking what a
// peer sends or building a datagram by hand.
//
//   rampion-tool proto encode TYPE JSON [--key HEX]   prints the encoding as lowercase hex
//   rampion-tool proto decode TYPE HEX [--key HEX]    prints the record as one line of JSON
//
// TYPE is Vector3, Event, PlayerMessage, PlayerUpdate, WorldUpdate, Message or PlayerEventType
// (whose encoding is its varint, and whose JSON is its name). With --key, Message.Data is
// scrambled with the per-match key after reading the JSON, or unscrambled before printing it.
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "ProtocolJson.h"
#include "ToolCommand.h"

namespace {

struct ProtoOptions {
    std::string type;
    std::string value;
    std::string key;
};

constexpr const char* kTypes =
    "Vector3, Event, PlayerMessage, PlayerUpdate, WorldUpdate, Message or PlayerEventType";

void AddArguments(CLI::App& command, ProtoOptions& options, const char* valueName, const char* valueHelp) {
    command.add_option("TYPE", options.type, std::string("The record: ") + kTypes)->required();
    command.add_option(valueName, options.value, valueHelp)->required();
    command.add_option("--key", options.key, "Per-match key as hex: scrambles or unscrambles Message.Data");
}

// The key, which only a Message carries data for.
rampion::Bytes KeyOf(const ProtoOptions& options, protocol_json::RecordType type) {
    if (options.key.empty()) return {};
    if (type != protocol_json::RecordType::Message) throw std::runtime_error("--key applies to the type Message only");
    return protocol_json::FromHex(options.key, "--key");
}

RampionToolCommand protoCommand{
    "proto", "Encode or decode a race protocol record (JSON <-> hex)", [](CLI::App& sub) {
        auto encodeOptions = std::make_shared<ProtoOptions>();
        auto decodeOptions = std::make_shared<ProtoOptions>();
        sub.require_subcommand(1);
        CLI::App* encode = sub.add_subcommand("encode", "Print the encoding of a record given as JSON, as hex");
        AddArguments(*encode, *encodeOptions, "JSON", "The record as JSON");
        CLI::App* decode = sub.add_subcommand("decode", "Print the record encoded in the hex bytes, as JSON");
        AddArguments(*decode, *decodeOptions, "HEX", "The encoded record as hex");

        return [encode, encodeOptions, decodeOptions]() -> int {
            if (encode->parsed()) {
                const auto type = protocol_json::ParseRecordType(encodeOptions->type);
                const rampion::Bytes key = KeyOf(*encodeOptions, type);
                std::cout << protocol_json::ToHex(protocol_json::EncodeJson(type, encodeOptions->value, key)) << '\n';
            } else {
                const auto type = protocol_json::ParseRecordType(decodeOptions->type);
                const rampion::Bytes key = KeyOf(*decodeOptions, type);
                const rampion::Bytes bytes = protocol_json::FromHex(decodeOptions->value, "HEX");
                std::cout << protocol_json::DecodeToJson(type, bytes, key) << '\n';
            }
            return 0;
        };
    }};

}  // namespace
