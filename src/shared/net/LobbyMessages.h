#pragma once
// The JSON messages of the lobby. Every WebSocket text frame, in both directions, is one
// ServerMessage: the carried message's type name and the carried message itself as JSON text.
//
// Writing produces the keys in field order. Reading starts from a new record: a missing key keeps
// the field's default and an unknown key is ignored, but text that is not JSON, a record that is
// not an object and a value of the wrong type throw JsonFieldError, whose text names the record
// and the field ("JoinMatchMessage.players[1]: PlayerProperties.index: expected an integer, got
// string"), so that the lobby client can log one line and carry on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shared/foundation/JsonFieldError.h"
#include "shared/match/LevelProperties.h"
#include "shared/match/PlayerProperties.h"

namespace rampion {

// A message that travels inside a ServerMessage.
class LobbyMessage {
public:
    virtual ~LobbyMessage() = default;

    // The envelope's type name of this message, e.g. "FindMatchMessage".
    virtual const char* TypeName() const = 0;
    // The message as JSON text: the envelope's payload.
    virtual std::string ToJson() const = 0;

    // Through the base only the kind of message compares; the concrete classes compare their
    // fields as well.
    bool operator==(const LobbyMessage& other) const { return std::string_view(TypeName()) == other.TypeName(); }

protected:
    LobbyMessage() = default;
    LobbyMessage(const LobbyMessage&) = default;
    LobbyMessage& operator=(const LobbyMessage&) = default;
};

// The envelope of every frame.
class ServerMessage {
public:
    ServerMessage() = default;
    ServerMessage(std::string type, std::string payload) : type(std::move(type)), payload(std::move(payload)) {}
    // The envelope that carries `message`.
    explicit ServerMessage(const LobbyMessage& message) : ServerMessage(message.TypeName(), message.ToJson()) {}

    // The carried message's type name.
    std::string type;
    // The carried message as JSON text (a string value, not a nested object).
    std::string payload;

    std::string ToJson() const;
    static ServerMessage FromJson(std::string_view text);

    bool operator==(const ServerMessage&) const = default;
};

// Client -> server: look for a match.
class FindMatchMessage final : public LobbyMessage {
public:
    static constexpr const char* kTypeName = "FindMatchMessage";

    FindMatchMessage() = default;
    FindMatchMessage(std::string version, std::string locale, std::string level, std::string playerType,
                     std::string playerOutfit, int32_t infoSequence);

    // The application's version string.
    std::string version;
    // The device's system language by name, such as "German" or "English".
    std::string locale;
    // One element: the server name of the requested level.
    std::vector<std::string> levels;
    // Server name of the player's character.
    std::string playerType;
    // The player's outfit, such as "Outfit 1".
    std::string playerOutfit;
    // Sequence number of the last server notice the player has seen.
    int32_t infoSequence = 0;

    const char* TypeName() const override { return kTypeName; }
    std::string ToJson() const override;
    static FindMatchMessage FromJson(std::string_view text);

    bool operator==(const FindMatchMessage&) const = default;
};

// Server -> client: the match assignment.
class JoinMatchMessage final : public LobbyMessage {
public:
    static constexpr const char* kTypeName = "JoinMatchMessage";

    // The client's identity in this match, sent back in every race datagram.
    std::string id;
    // The match server's race endpoint.
    std::string host;
    // Its port, as decimal digits.
    std::string port;
    // Base64 text of the 9 bytes from which the per-match scrambling key follows.
    std::string secret;
    // The level and the track parameters; none when the lobby sent none (or null).
    std::optional<LevelProperties> levelProperties;
    // The local runner's match index.
    int32_t myIndex = 0;
    // Every runner of the match, the local one included.
    std::vector<PlayerProperties> players;
    // Milliseconds between the client's race datagrams.
    int32_t updateInterval = 0;

    const char* TypeName() const override { return kTypeName; }
    std::string ToJson() const override;
    static JoinMatchMessage FromJson(std::string_view text);

    bool operator==(const JoinMatchMessage&) const = default;
};

// What makes an assignment impossible to race, or empty when it can be raced: `myIndex` not
// among the players' indices, a port that is not decimal digits from 1 to 65535, a level the
// game does not know. An assignment without a level is not judged here (it is kept, not raced).
std::string UnraceableAssignment(const JoinMatchMessage& assignment);

// Server -> client: nobody to race against. Carries nothing.
class NoMatchFoundMessage final : public LobbyMessage {
public:
    static constexpr const char* kTypeName = "NoMatchFoundMessage";

    const char* TypeName() const override { return kTypeName; }
    std::string ToJson() const override;
    static NoMatchFoundMessage FromJson(std::string_view text);

    bool operator==(const NoMatchFoundMessage&) const = default;
};

class ServerErrorMessage final : public LobbyMessage {
public:
    static constexpr const char* kTypeName = "ServerErrorMessage";

    std::string message;
    int32_t code = 0;
    std::string timestamp;
    std::string id;

    const char* TypeName() const override { return kTypeName; }
    std::string ToJson() const override;
    static ServerErrorMessage FromJson(std::string_view text);

    bool operator==(const ServerErrorMessage&) const = default;
};

// A notice for the player.
class ServerInfoMessage final : public LobbyMessage {
public:
    static constexpr const char* kTypeName = "ServerInfoMessage";

    std::string message;
    int32_t sequence = 0;
    std::string timestamp;

    const char* TypeName() const override { return kTypeName; }
    std::string ToJson() const override;
    static ServerInfoMessage FromJson(std::string_view text);

    bool operator==(const ServerInfoMessage&) const = default;
};

class ServerLockDownMessage final : public LobbyMessage {
public:
    static constexpr const char* kTypeName = "ServerLockDownMessage";

    std::string message;
    int32_t level = 0;
    std::string timestamp;

    const char* TypeName() const override { return kTypeName; }
    std::string ToJson() const override;
    static ServerLockDownMessage FromJson(std::string_view text);

    bool operator==(const ServerLockDownMessage&) const = default;
};

// The same mapping as JSON values, for records that nest these (and for tests).
void to_json(nlohmann::ordered_json& j, const ServerMessage& message);
void from_json(const nlohmann::ordered_json& j, ServerMessage& message);
void to_json(nlohmann::ordered_json& j, const FindMatchMessage& message);
void from_json(const nlohmann::ordered_json& j, FindMatchMessage& message);
void to_json(nlohmann::ordered_json& j, const JoinMatchMessage& message);
void from_json(const nlohmann::ordered_json& j, JoinMatchMessage& message);
void to_json(nlohmann::ordered_json& j, const NoMatchFoundMessage& message);
void from_json(const nlohmann::ordered_json& j, NoMatchFoundMessage& message);
void to_json(nlohmann::ordered_json& j, const ServerErrorMessage& message);
void from_json(const nlohmann::ordered_json& j, ServerErrorMessage& message);
void to_json(nlohmann::ordered_json& j, const ServerInfoMessage& message);
void from_json(const nlohmann::ordered_json& j, ServerInfoMessage& message);
void to_json(nlohmann::ordered_json& j, const ServerLockDownMessage& message);
void from_json(const nlohmann::ordered_json& j, ServerLockDownMessage& message);

}  // namespace rampion
