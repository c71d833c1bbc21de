/*
 * Turns the lobby's messages into JSON text and back. On the way out, ToJson builds an ordered
 * object through the record's to_json and dumps it; an envelope then carries that text as a
 * string. A received frame is therefore decoded in two steps: the envelope first, then its payload
 * by the FromJson of the class that the envelope's type names. UnraceableAssignment judges the
 * values of a decoded assignment; decoding does not call it.
 */
#include "shared/net/LobbyMessages.h"

#include <algorithm>
#include <utility>

#include "shared/foundation/JsonFields.h"
#include "shared/match/LevelType.h"

namespace rampion {
namespace {

using Json = nlohmann::ordered_json;
using json_fields::Read;

// Parses the text of one record; malformed text becomes the same kind of error as a bad field.
// Not only syntax errors: a number too large for a double (1e400) is refused as out of range.
Json ParseLobbyJson(std::string_view text, const char* record) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        throw JsonFieldError(std::string(record) + ": not valid JSON (" + error.what() + ")");
    }
}

// The record's kTypeName names it in the error for malformed text; get then runs the from_json
// that belongs to the record.
template <class Record>
Record Decode(std::string_view text) {
    return ParseLobbyJson(text, Record::kTypeName).template get<Record>();
}

// Json(record) runs the record's to_json. The -1 puts everything on one line, and the false leaves
// non-ASCII characters as UTF-8 instead of escaping them.
template <class Record>
std::string Encode(const Record& record) {
    // A text that is not UTF-8 (a damaged nickname) is sent with replacement characters
    // rather than failing the whole message.
    return Json(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// --- ServerMessage ---

void to_json(Json& j, const ServerMessage& message) {
    j = Json::object();
    j["type"] = message.type;
    // Already JSON text, so it is escaped as a string: an empty NoMatchFoundMessage gives
    // {"type":"NoMatchFoundMessage","payload":"{}"}.
    j["payload"] = message.payload;
}

void from_json(const Json& j, ServerMessage& message) {
    constexpr const char* kRecord = "ServerMessage";
    json_fields::RequireObject(j, kRecord);
    // Filled aside and moved over last, here and in the other records, so that a throw leaves the
    // target unchanged.
    ServerMessage read;
    Read(j, kRecord, "type", read.type);
    // Not parsed here: a malformed payload passes and fails only in the carried message's own
    // FromJson.
    Read(j, kRecord, "payload", read.payload);
    message = std::move(read);
}

std::string ServerMessage::ToJson() const { return Encode(*this); }

ServerMessage ServerMessage::FromJson(std::string_view text) {
    // Decode does not fit here, because the envelope has no kTypeName.
    return ParseLobbyJson(text, "ServerMessage").get<ServerMessage>();
}

// --- FindMatchMessage ---

FindMatchMessage::FindMatchMessage(std::string version, std::string locale, std::string level,
                                   std::string playerType, std::string playerOutfit, int32_t infoSequence)
    : version(std::move(version)),
      locale(std::move(locale)),
      levels{std::move(level)},
      playerType(std::move(playerType)),
      playerOutfit(std::move(playerOutfit)),
      infoSequence(infoSequence) {}

void to_json(Json& j, const FindMatchMessage& message) {
    j = Json::object();
    j["version"] = message.version;
    j["locale"] = message.locale;
    j["levels"] = message.levels;
    j["playerType"] = message.playerType;
    j["playerOutfit"] = message.playerOutfit;
    j["infoSequence"] = message.infoSequence;
}

void from_json(const Json& j, FindMatchMessage& message) {
    constexpr const char* kRecord = FindMatchMessage::kTypeName;
    json_fields::RequireObject(j, kRecord);
    FindMatchMessage read;
    Read(j, kRecord, "version", read.version);
    Read(j, kRecord, "locale", read.locale);
    // The number of levels is not checked here.
    Read(j, kRecord, "levels", read.levels);
    Read(j, kRecord, "playerType", read.playerType);
    Read(j, kRecord, "playerOutfit", read.playerOutfit);
    Read(j, kRecord, "infoSequence", read.infoSequence);
    message = std::move(read);
}

std::string FindMatchMessage::ToJson() const { return Encode(*this); }
FindMatchMessage FindMatchMessage::FromJson(std::string_view text) { return Decode<FindMatchMessage>(text); }

// --- JoinMatchMessage ---

void to_json(Json& j, const JoinMatchMessage& message) {
    j = Json::object();
    j["id"] = message.id;
    j["host"] = message.host;
    j["port"] = message.port;
    j["secret"] = message.secret;
    // A missing level is written as null, so the key keeps its place, and from_json reads null
    // back as no level.
    if (message.levelProperties)
        j["levelProperties"] = *message.levelProperties;
    else
        j["levelProperties"] = nullptr;
    j["myIndex"] = message.myIndex;
    j["players"] = message.players;
    j["updateInterval"] = message.updateInterval;
}

void from_json(const Json& j, JoinMatchMessage& message) {
    constexpr const char* kRecord = JoinMatchMessage::kTypeName;
    json_fields::RequireObject(j, kRecord);
    JoinMatchMessage read;
    Read(j, kRecord, "id", read.id);
    Read(j, kRecord, "host", read.host);
    Read(j, kRecord, "port", read.port);
    Read(j, kRecord, "secret", read.secret);
    // The one field that may be absent: an assignment without a level is kept, but not raced.
    if (const auto level = j.find("levelProperties"); level != j.end() && !level->is_null()) {
        // ReadValue fills an existing object, so the level is read into a local and then moved
        // into the optional. Unlike null, a value of a wrong type throws.
        LevelProperties properties;
        json_fields::ReadValue(*level, json_fields::Where(kRecord, "levelProperties"), properties);
        read.levelProperties = std::move(properties);
    }
    Read(j, kRecord, "myIndex", read.myIndex);
    // One bad entry throws and so discards the whole assignment, not just that runner.
    Read(j, kRecord, "players", read.players);
    Read(j, kRecord, "updateInterval", read.updateInterval);
    message = std::move(read);
}

std::string JoinMatchMessage::ToJson() const { return Encode(*this); }
JoinMatchMessage JoinMatchMessage::FromJson(std::string_view text) { return Decode<JoinMatchMessage>(text); }

// The tests run in order and only the first failure is reported: the local index, then the port,
// then the level.
std::string UnraceableAssignment(const JoinMatchMessage& assignment) {
    // An empty player list fails here too, since any_of finds nothing.
    const bool localRunnerListed = std::any_of(assignment.players.begin(), assignment.players.end(),
                                               [&](const PlayerProperties& player) { return player.index == assignment.myIndex; });
    if (!localRunnerListed) return "myIndex " + std::to_string(assignment.myIndex) + " is none of the players' indices";
    const std::string& port = assignment.port;
    // Five digits at most keep std::stoi within an int, the largest being 99999. Signs and spaces
    // are refused, but leading zeros pass: "00080" counts as 80.
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::all_of(port.begin(), port.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    // `!digits` must come first: std::stoi would throw on an empty or non-numeric text. "0" and
    // "65536" get past the digit test and are refused by the range.
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        return "port '" + port + "' is not a port from 1 to 65535";
    if (assignment.levelProperties) {
        const std::string& level = assignment.levelProperties->type;
        // The dictionary's keys are server names, so the type must still be in the server's form
        // here.
        if (LevelType::serverToClientDictionary().Find(level) == nullptr) return "level '" + level + "' is not known";
    }
    return {};
}

// --- NoMatchFoundMessage ---

void to_json(Json& j, const NoMatchFoundMessage&) { j = Json::object(); }

// The message has no fields, yet its payload must be an object: {} passes, while null or []
// throws.
void from_json(const Json& j, NoMatchFoundMessage& message) {
    json_fields::RequireObject(j, NoMatchFoundMessage::kTypeName);
    message = NoMatchFoundMessage();
}

std::string NoMatchFoundMessage::ToJson() const { return Encode(*this); }
NoMatchFoundMessage NoMatchFoundMessage::FromJson(std::string_view text) {
    return Decode<NoMatchFoundMessage>(text);
}

// --- ServerErrorMessage ---

void to_json(Json& j, const ServerErrorMessage& message) {
    j = Json::object();
    j["message"] = message.message;
    j["code"] = message.code;
    // Carried as text; its form is not checked on either way.
    j["timestamp"] = message.timestamp;
    j["id"] = message.id;
}

void from_json(const Json& j, ServerErrorMessage& message) {
    constexpr const char* kRecord = ServerErrorMessage::kTypeName;
    json_fields::RequireObject(j, kRecord);
    ServerErrorMessage read;
    Read(j, kRecord, "message", read.message);
    Read(j, kRecord, "code", read.code);
    Read(j, kRecord, "timestamp", read.timestamp);
    Read(j, kRecord, "id", read.id);
    message = std::move(read);
}

std::string ServerErrorMessage::ToJson() const { return Encode(*this); }
ServerErrorMessage ServerErrorMessage::FromJson(std::string_view text) {
    return Decode<ServerErrorMessage>(text);
}

// --- ServerInfoMessage ---

void to_json(Json& j, const ServerInfoMessage& message) {
    j = Json::object();
    j["message"] = message.message;
    j["sequence"] = message.sequence;
    j["timestamp"] = message.timestamp;
}

void from_json(const Json& j, ServerInfoMessage& message) {
    constexpr const char* kRecord = ServerInfoMessage::kTypeName;
    json_fields::RequireObject(j, kRecord);
    ServerInfoMessage read;
    Read(j, kRecord, "message", read.message);
    // FindMatchMessage::infoSequence reports a number of this kind back to the server.
    Read(j, kRecord, "sequence", read.sequence);
    Read(j, kRecord, "timestamp", read.timestamp);
    message = std::move(read);
}

std::string ServerInfoMessage::ToJson() const { return Encode(*this); }
ServerInfoMessage ServerInfoMessage::FromJson(std::string_view text) { return Decode<ServerInfoMessage>(text); }

// --- ServerLockDownMessage ---

void to_json(Json& j, const ServerLockDownMessage& message) {
    j = Json::object();
    j["message"] = message.message;
    j["level"] = message.level;
    j["timestamp"] = message.timestamp;
}

void from_json(const Json& j, ServerLockDownMessage& message) {
    constexpr const char* kRecord = ServerLockDownMessage::kTypeName;
    json_fields::RequireObject(j, kRecord);
    ServerLockDownMessage read;
    Read(j, kRecord, "message", read.message);
    // A number, unlike the level names in FindMatchMessage::levels.
    Read(j, kRecord, "level", read.level);
    Read(j, kRecord, "timestamp", read.timestamp);
    message = std::move(read);
}

std::string ServerLockDownMessage::ToJson() const { return Encode(*this); }
// The caller must choose the class by the envelope's type, as a wrong choice need not throw: the
// payload of a ServerInfoMessage read here keeps its message and timestamp and leaves level at 0.
ServerLockDownMessage ServerLockDownMessage::FromJson(std::string_view text) {
    return Decode<ServerLockDownMessage>(text);
}

}  // namespace rampion
