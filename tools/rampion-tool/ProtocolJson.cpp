/*
 * Turns JSON text into the protocol bytes of one record, and such bytes back into one line of
 * JSON. EncodeJson parses the text, a reader function per record fills the C++ struct, with
 * ObjectReader turning away unknown keys, and ProtocolModel encodes it. DecodeToJson goes the
 * other way, through writer functions that append to a JsonLine. A bare PlayerEventType bypasses
 * the model and is handled here as a single varint. The data of a Message passes through Scramble
 * with the caller's key in both directions. Errors in a field name its path, such as
 * WorldUpdate.Players[0].Index.
 */
#include "ProtocolJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "shared/net/ProtocolWire.h"

namespace protocol_json {
namespace {

using Json = nlohmann::json;
using namespace rampion;

// The position in this list is the enumeration's value, since names and values are converted by
// index. A new value needs its name at the matching place; the "(0 to 6)" in DecodeEventType is
// written out by hand.
constexpr const char* kEventTypeNames[] = {"Jump", "Duck", "Stumble", "Collect", "Punch", "Hit", "Speed"};
// Must stay in RecordType's order, as ParseRecordType casts the index. The name also starts the
// path in error messages.
constexpr const char* kRecordTypeNames[] = {"Vector3",     "Event",       "PlayerMessage",  "PlayerUpdate",
                                            "WorldUpdate", "Message",     "PlayerEventType"};

[[noreturn]] void Fail(const std::string& where, const std::string& problem) {
    throw std::runtime_error(where + ": " + problem);
}

std::string EventTypeList() {
    std::string names;
    for (const char* name : kEventTypeNames) names += names.empty() ? name : std::string(", ") + name;
    return names;
}

// --- reading ---

// The fields of one JSON object; a key the record does not have is an error, so that a misspelt
// field is not silently left at its default.
class ObjectReader {
public:
    // Checks the keys before any field is read. The list has to hold each key the caller later
    // passes to Find, or a valid field would be turned away as unknown. A key missing from the
    // JSON is no error here.
    ObjectReader(const Json& value, std::string where, std::initializer_list<const char*> keys)
        : value_(value), where_(std::move(where)) {
        if (!value.is_object()) Fail(where_, std::string("expected an object, got ") + value.type_name());
        for (const auto& [key, ignored] : value.items()) {
            bool known = false;
            for (const char* name : keys) known = known || key == name;
            if (!known) Fail(where_, "no field \"" + key + "\"");
        }
    }

    // Null means that the key is absent. A JSON null is a value and comes back as a pointer, so
    // the field readers refuse it: "Duration": null is an error, not a way to leave the field out.
    const Json* Find(const char* key) const {
        const auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }
    std::string Where(const char* key) const { return where_ + "." + key; }

private:
    // Held by reference, so the JSON value has to outlive the reader.
    const Json& value_;
    std::string where_;
};

template <typename Int>
Int ReadInteger(const Json& value, const std::string& where) {
    // A number written as 5.0 is stored as floating point and refused, although its value is
    // whole.
    if (!value.is_number_integer()) Fail(where, std::string("expected an integer, got ") + value.type_name());
    constexpr auto kMin = std::numeric_limits<Int>::min();
    constexpr auto kMax = std::numeric_limits<Int>::max();
    // The parser keeps negative integers as signed and the others as unsigned, so each is compared
    // in its own type and neither wraps. For uint32_t, -1 takes the signed branch and fails
    // against 0; for int32_t, 3000000000 takes the unsigned one and fails against 2147483647.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                          : value.get<int64_t>() >= static_cast<int64_t>(kMin) &&
                                value.get<int64_t>() <= static_cast<int64_t>(kMax);
    if (!fits) Fail(where, value.dump() + " is outside " + std::to_string(kMin) + " to " + std::to_string(kMax));
    return static_cast<Int>(value.get<int64_t>());
}

float ReadFloat(const Json& value, const std::string& where) {
    // JSON has no literals for these three, so they come as strings, spelt the way JsonLine::Float
    // writes them.
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (text == "inf") return std::numeric_limits<float>::infinity();
        if (text == "-inf") return -std::numeric_limits<float>::infinity();
        Fail(where, "expected a number, \"nan\", \"inf\" or \"-inf\", got \"" + text + "\"");
    }
    if (!value.is_number()) Fail(where, std::string("expected a number, got ") + value.type_name());
    const double number = value.get<double>();
    // Checked as a double before the cast, because converting a number outside float's range is
    // undefined: 1e39 stops here. Very small numbers pass and are rounded.
    if (std::fabs(number) > std::numeric_limits<float>::max()) Fail(where, value.dump() + " is beyond a float's range");
    return static_cast<float>(number);
}

Bytes ReadBytes(const Json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, std::string("expected a hex string, got ") + value.type_name());
    return FromHex(value.get<std::string>(), where);
}

// A wrong name and a value that is no string end in the same error. The match is exact: "Jump" is
// read, while "jump" and the number 0 are refused.
PlayerEventType ReadEventType(const Json& value, const std::string& where) {
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        for (size_t i = 0; i < std::size(kEventTypeNames); ++i) {
            if (name == kEventTypeNames[i]) return static_cast<PlayerEventType>(i);
        }
    }
    Fail(where, "expected one of " + EventTypeList() + ", got " + value.dump());
}

Vector3 ReadVector3(const Json& value, const std::string& where) {
    const ObjectReader object(value, where, {"X", "Y", "Z"});
    Vector3 read;
    if (const Json* x = object.Find("X")) read.X = ReadFloat(*x, object.Where("X"));
    if (const Json* y = object.Find("Y")) read.Y = ReadFloat(*y, object.Where("Y"));
    if (const Json* z = object.Find("Z")) read.Z = ReadFloat(*z, object.Where("Z"));
    return read;
}

// A present key sets the optional even when its object is empty: {} gives a vector with default
// components, which is not the same as leaving the key out.
void ReadOptionalVector3(const ObjectReader& object, const char* key, std::optional<Vector3>& out) {
    if (const Json* value = object.Find(key)) out = ReadVector3(*value, object.Where(key));
}

// An absent key and [] both give an empty list. Item has to be named by the caller, as it cannot
// be deduced from the arguments. The path handed to readItem carries the position, so a nested
// error reads like WorldUpdate.Players[1].Events[0].Type.
template <typename Item, typename ReadItem>
std::vector<Item> ReadList(const ObjectReader& object, const char* key, ReadItem readItem) {
    std::vector<Item> items;
    const Json* value = object.Find(key);
    if (value == nullptr) return items;
    const std::string where = object.Where(key);
    if (!value->is_array()) Fail(where, std::string("expected an array, got ") + value->type_name());
    for (size_t i = 0; i < value->size(); ++i) items.push_back(readItem((*value)[i], where + "[" + std::to_string(i) + "]"));
    return items;
}

Event ReadEvent(const Json& value, const std::string& where) {
    const ObjectReader object(value, where, {"Type", "Position", "Duration", "Payload"});
    Event read;
    if (const Json* type = object.Find("Type")) read.Type = ReadEventType(*type, object.Where("Type"));
    ReadOptionalVector3(object, "Position", read.Position);
    if (const Json* stamp = object.Find("Duration")) read.Duration = ReadInteger<int32_t>(*stamp, object.Where("Duration"));
    if (const Json* payload = object.Find("Payload")) read.Payload = ReadBytes(*payload, object.Where("Payload"));
    return read;
}

PlayerMessage ReadPlayerMessage(const Json& value, const std::string& where) {
    const ObjectReader object(value, where, {"Sequence", "Duration", "Position", "Direction", "Events"});
    // The zeros, unset vectors and empty list given here are what remains for fields the JSON
    // leaves out.
    PlayerMessage read(0, 0, std::nullopt, std::nullopt, {});
    if (const Json* sequence = object.Find("Sequence")) read.Sequence = ReadInteger<int32_t>(*sequence, object.Where("Sequence"));
    if (const Json* duration = object.Find("Duration")) read.Duration = ReadInteger<int32_t>(*duration, object.Where("Duration"));
    ReadOptionalVector3(object, "Position", read.Position);
    ReadOptionalVector3(object, "Direction", read.Direction);
    read.Events = ReadList<Event>(object, "Events", ReadEvent);
    return read;
}

PlayerUpdate ReadPlayerUpdate(const Json& value, const std::string& where) {
    const ObjectReader object(value, where, {"Index", "Position", "Direction", "Events"});
    PlayerUpdate read;
    if (const Json* index = object.Find("Index")) read.Index = ReadInteger<int32_t>(*index, object.Where("Index"));
    ReadOptionalVector3(object, "Position", read.Position);
    ReadOptionalVector3(object, "Direction", read.Direction);
    read.Events = ReadList<Event>(object, "Events", ReadEvent);
    return read;
}

WorldUpdate ReadWorldUpdate(const Json& value, const std::string& where) {
    const ObjectReader object(value, where, {"Tick", "Duration", "PlayerIndex", "Players"});
    WorldUpdate read;
    if (const Json* tick = object.Find("Tick")) read.Tick = ReadInteger<int32_t>(*tick, object.Where("Tick"));
    if (const Json* duration = object.Find("Duration")) read.Duration = ReadInteger<int32_t>(*duration, object.Where("Duration"));
    if (const Json* index = object.Find("PlayerIndex")) read.PlayerIndex = ReadInteger<int32_t>(*index, object.Where("PlayerIndex"));
    read.Players = ReadList<PlayerUpdate>(object, "Players", ReadPlayerUpdate);
    return read;
}

// Data is taken as the plain bytes; EncodeJson scrambles them afterwards. Id and Data stay unset
// when their keys are absent.
Message ReadMessage(const Json& value, const std::string& where) {
    const ObjectReader object(value, where, {"Id", "Sequence", "Ack", "AckField", "AckWait", "Code", "Data"});
    Message read;
    if (const Json* id = object.Find("Id")) {
        if (!id->is_string()) Fail(object.Where("Id"), std::string("expected a string, got ") + id->type_name());
        read.Id = id->get<std::string>();
    }
    if (const Json* v = object.Find("Sequence")) read.Sequence = ReadInteger<uint32_t>(*v, object.Where("Sequence"));
    if (const Json* v = object.Find("Ack")) read.Ack = ReadInteger<uint32_t>(*v, object.Where("Ack"));
    // Signed, unlike the numbers around it: 4294967295 is accepted for Ack but refused here, where
    // the same 32 bits are written as -1.
    if (const Json* v = object.Find("AckField")) read.AckField = ReadInteger<int32_t>(*v, object.Where("AckField"));
    if (const Json* v = object.Find("AckWait")) read.AckWait = ReadInteger<uint32_t>(*v, object.Where("AckWait"));
    if (const Json* v = object.Find("Code")) read.Code = ReadInteger<uint32_t>(*v, object.Where("Code"));
    if (const Json* v = object.Find("Data")) read.Data = ReadBytes(*v, object.Where("Data"));
    return read;
}

// --- writing: one line, fields in the records' order ---

class JsonLine {
public:
    // The comma before an item depends on first_. For {"Tick":1,"Duration":2}, Open sets the flag,
    // so Tick gets no comma; Int clears it, so Duration does.
    JsonLine& Open() {
        Separate();
        out_ += '{';
        first_ = true;
        return *this;
    }
    // The closed object is itself a finished item of whatever surrounds it, so a neighbour after
    // it needs a comma. This holds at any depth, so one flag is enough and no stack is needed.
    JsonLine& Close() {
        out_ += '}';
        first_ = false;
        return *this;
    }
    JsonLine& OpenList(const char* key) {
        Key(key);
        out_ += '[';
        first_ = true;
        return *this;
    }
    JsonLine& CloseList() {
        out_ += ']';
        first_ = false;
        return *this;
    }
    // The key is not escaped, so it has to be a plain literal, and a value must follow it.
    JsonLine& Key(const char* key) {
        Separate();
        out_ += '"';
        out_ += key;
        out_ += "\":";
        first_ = true;  // the value follows without a comma
        return *this;
    }
    JsonLine& Int(const char* key, int64_t value) {
        Key(key);
        out_ += std::to_string(value);
        first_ = false;
        return *this;
    }
    JsonLine& Float(const char* key, float value) {
        Key(key);
        if (std::isnan(value)) {
            out_ += "\"nan\"";
        } else if (std::isinf(value)) {
            out_ += value > 0 ? "\"inf\"" : "\"-inf\"";
        } else if (value == 0.0f && std::signbit(value)) {
            // "-0" would read back as the integer 0 and lose its sign.
            out_ += "-0.0";
        } else {
            // The shortest text that reads back as the same float.
            char text[32];
            // to_chars adds no terminator, hence the append up to result.ptr. Even long results
            // such as -3.4028235e+38 fit in the buffer. A whole number comes out without a point,
            // 5 for 5.0f, and ReadFloat accepts that.
            const auto result = std::to_chars(text, text + sizeof text, value);
            out_.append(text, result.ptr);
        }
        first_ = false;
        return *this;
    }
    // dump adds the quotes and escapes control characters, so a line break in the value cannot
    // split the output line. Other valid UTF-8 stays as it is.
    JsonLine& String(const char* key, const std::string& value) {
        Key(key);
        // Bytes that are no UTF-8 show as U+FFFD; JSON text cannot carry them.
        out_ += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
        first_ = false;
        return *this;
    }
    // Expects finished JSON and escapes nothing, so the caller adds the quotes. Here it gets hex
    // digits and event names, which need no escaping.
    JsonLine& Text(const std::string& json) {
        Separate();
        out_ += json;
        first_ = false;
        return *this;
    }

    const std::string& str() const { return out_; }

private:
    void Separate() {
        if (!first_) out_ += ',';
    }

    std::string out_;
    bool first_ = true;
};

void WriteVector3(JsonLine& out, const Vector3& value) {
    out.Open().Float("X", value.X).Float("Y", value.Y).Float("Z", value.Z).Close();
}

// An unset vector leaves out the key as well, since ReadOptionalVector3 would refuse a null.
void WriteOptionalVector3(JsonLine& out, const char* key, const std::optional<Vector3>& value) {
    if (!value) return;
    out.Key(key);
    WriteVector3(out, *value);
}

// The value serves as an index, so it must be one of the seven in the list.
const char* EventTypeName(PlayerEventType type) { return kEventTypeNames[static_cast<size_t>(type)]; }

void WriteEvent(JsonLine& out, const Event& value) {
    out.Open().Key("Type").Text(std::string("\"") + EventTypeName(value.Type) + "\"");
    WriteOptionalVector3(out, "Position", value.Position);
    out.Int("Duration", value.Duration);
    if (value.Payload) out.Key("Payload").Text("\"" + ToHex(*value.Payload) + "\"");
    out.Close();
}

// The key is written even without events, as "Events":[], which ReadList turns back into an empty
// list.
void WriteEvents(JsonLine& out, const std::vector<Event>& events) {
    out.OpenList("Events");
    for (const Event& event : events) WriteEvent(out, event);
    out.CloseList();
}

void WritePlayerMessage(JsonLine& out, const PlayerMessage& value) {
    out.Open().Int("Sequence", value.Sequence).Int("Duration", value.Duration);
    WriteOptionalVector3(out, "Position", value.Position);
    WriteOptionalVector3(out, "Direction", value.Direction);
    WriteEvents(out, value.Events);
    out.Close();
}

void WritePlayerUpdate(JsonLine& out, const PlayerUpdate& value) {
    out.Open().Int("Index", value.Index);
    WriteOptionalVector3(out, "Position", value.Position);
    WriteOptionalVector3(out, "Direction", value.Direction);
    WriteEvents(out, value.Events);
    out.Close();
}

void WriteWorldUpdate(JsonLine& out, const WorldUpdate& value) {
    out.Open().Int("Tick", value.Tick).Int("Duration", value.Duration).Int("PlayerIndex", value.PlayerIndex);
    out.OpenList("Players");
    for (const PlayerUpdate& player : value.Players) WritePlayerUpdate(out, player);
    out.CloseList().Close();
}

// The numbers are written even at 0, but Id and Data just when set, so reading the line back keeps
// unset apart from empty.
void WriteMessage(JsonLine& out, const Message& value) {
    out.Open();
    if (value.Id) out.String("Id", *value.Id);
    out.Int("Sequence", value.Sequence).Int("Ack", value.Ack).Int("AckField", value.AckField);
    out.Int("AckWait", value.AckWait).Int("Code", value.Code);
    if (value.Data) out.Key("Data").Text("\"" + ToHex(*value.Data) + "\"");
    out.Close();
}

// --- the enumeration on its own: one varint ---

Bytes EncodeEventType(PlayerEventType type) {
    // Room for the longest varint; WriteVarint returns the position after its last byte, and the
    // resize cuts the buffer there.
    Bytes bytes(Protocol::wire::kMaxVarintBytes);
    const uint8_t* end = Protocol::wire::WriteVarint(bytes.data(), Protocol::wire::Int32Bits(static_cast<int32_t>(type)));
    bytes.resize(static_cast<size_t>(end - bytes.data()));
    return bytes;
}

PlayerEventType DecodeEventType(ByteView bytes) {
    Protocol::wire::WireReader in(bytes, bytes.data(), "PlayerEventType");
    const int32_t value = in.ReadInt32();
    // The input has to be one varint and nothing more. The range is checked before the cast,
    // because EventTypeName uses the value as an index: 6 is "Speed", 7 is refused.
    if (!in.AtEnd()) in.Fail("more bytes after the varint");
    if (value < 0 || value >= static_cast<int32_t>(std::size(kEventTypeNames))) {
        in.Fail(std::to_string(value) + " is not a PlayerEventType (0 to 6)");
    }
    return static_cast<PlayerEventType>(value);
}

}  // namespace

// The list of names grows during the search, so it is complete for the error message when nothing
// has matched. Upper and lower case count.
RecordType ParseRecordType(std::string_view name) {
    std::string names;
    for (size_t i = 0; i < std::size(kRecordTypeNames); ++i) {
        if (name == kRecordTypeNames[i]) return static_cast<RecordType>(i);
        names += i == 0 ? kRecordTypeNames[i] : std::string(", ") + kRecordTypeNames[i];
    }
    throw std::runtime_error("unknown type \"" + std::string(name) + "\"; the types are " + names);
}

Bytes EncodeJson(RecordType type, std::string_view json, ByteView key) {
    Json value;
    try {
        // The library's exception is thrown again as a runtime_error, so a syntax error reaches
        // the caller as the same type as a wrong field. Text left over after the JSON value is a
        // syntax error too.
        value = Json::parse(json);
    } catch (const Json::exception& error) {
        throw std::runtime_error(std::string("not valid JSON: ") + error.what());
    }
    const ProtocolModel& model = ProtocolModel::Instance();
    const char* name = kRecordTypeNames[static_cast<size_t>(type)];
    switch (type) {
        case RecordType::Vector3: return model.Encode(ReadVector3(value, name));
        case RecordType::Event: return model.Encode(ReadEvent(value, name));
        case RecordType::PlayerMessage: return model.Encode(ReadPlayerMessage(value, name));
        case RecordType::PlayerUpdate: return model.Encode(ReadPlayerUpdate(value, name));
        case RecordType::WorldUpdate: return model.Encode(ReadWorldUpdate(value, name));
        case RecordType::Message: {
            Message message = ReadMessage(value, name);
            // Works on the message's own copy, once the hex has been read. DecodeToJson makes the
            // same call, so a round trip relies on Scramble undoing itself when given the same
            // key.
            if (message.Data) Scramble(*message.Data, key);
            return model.Encode(message);
        }
        case RecordType::PlayerEventType: return EncodeEventType(ReadEventType(value, name));
    }
    // Reached by a type that has no case above, since each case returns.
    throw std::logic_error("unhandled record type");
}

std::string DecodeToJson(RecordType type, ByteView bytes, ByteView key) {
    const ProtocolModel& model = ProtocolModel::Instance();
    JsonLine out;
    switch (type) {
        case RecordType::Vector3: WriteVector3(out, model.DecodeVector3(bytes)); break;
        case RecordType::Event: WriteEvent(out, model.DecodeEvent(bytes)); break;
        case RecordType::PlayerMessage: WritePlayerMessage(out, model.DecodePlayerMessage(bytes)); break;
        case RecordType::PlayerUpdate: WritePlayerUpdate(out, model.DecodePlayerUpdate(bytes)); break;
        case RecordType::WorldUpdate: WriteWorldUpdate(out, model.DecodeWorldUpdate(bytes)); break;
        case RecordType::Message: {
            Message message = model.DecodeMessage(bytes);
            // Has to come before WriteMessage, which writes the bytes as hex just as it finds
            // them.
            if (message.Data) Scramble(*message.Data, key);
            WriteMessage(out, message);
            break;
        }
        case RecordType::PlayerEventType:
            out.Text(std::string("\"") + EventTypeName(DecodeEventType(bytes)) + "\"");
            break;
    }
    return out.str();
}

// Gives two lower-case digits per byte, the high half first: 0xA7 splits into 10 and 7 and becomes
// "a7".
std::string ToHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// high holds the first digit of a pair, or -1 when none is waiting. White space is skipped without
// touching it, so it may stand even inside a pair: "a 7" gives 10 << 4 | 7 = 167, the same as
// "A7". A prefix such as 0x fails at the x.
Bytes FromHex(std::string_view text, std::string_view what) {
    Bytes bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) Fail(std::string(what), std::string("'") + c + "' is not a hex digit");
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // A digit still waiting here means that the last byte is incomplete: "abc" yields 0xAB and
    // then fails over the c, which would otherwise be lost unnoticed.
    if (high >= 0) Fail(std::string(what), "an odd number of hex digits");
    return bytes;
}

}  // namespace protocol_json
