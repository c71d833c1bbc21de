#pragma once
// The race protocol's records as JSON, for rampion-tool proto: the records' own field names, byte
// fields as lowercase hex strings, the event type by its name, floats as numbers or "nan", "inf",
// "-inf". Written JSON has every scalar field and every list, and leaves an absent optional field
// out; read JSON may leave out any field (it keeps its default) but must not name one the record
// does not have. A value that does not fit its field throws std::runtime_error naming the field.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "shared/net/ProtocolCodec.h"

namespace protocol_json {

// The seven protocol types by name; PlayerEventType stands for its varint.
enum class RecordType { Vector3, Event, PlayerMessage, PlayerUpdate, WorldUpdate, Message, PlayerEventType };

// The type of that name, or throws listing the names.
RecordType ParseRecordType(std::string_view name);

// Encodes the JSON text as the given type. A Message's Data is scrambled with `key` after it is
// read (an empty key leaves it as it is).
rampion::Bytes EncodeJson(RecordType type, std::string_view json, rampion::ByteView key = {});
// Decodes the bytes as the given type into one line of JSON; a Message's Data is unscrambled with
// `key` before it is written. Throws ProtocolDecodeError.
std::string DecodeToJson(RecordType type, rampion::ByteView bytes, rampion::ByteView key = {});

// Lowercase hex without separators; reading accepts either case and ignores whitespace.
std::string ToHex(rampion::ByteView bytes);
rampion::Bytes FromHex(std::string_view text, std::string_view what);

}  // namespace protocol_json
