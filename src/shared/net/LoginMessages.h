#pragma once
// The anonymous login's JSON: the request body the client posts and the token the server returns.
// Read and written like the lobby's messages: keys in field order, a missing key keeps the
// default, an unknown key is ignored, a value of the wrong type throws JsonFieldError.
#include <string>
#include <string_view>

namespace rampion {

class AnonymousRequest {
public:
    AnonymousRequest() = default;
    AnonymousRequest(std::string clientIdentifier, std::string nickname)
        : clientIdentifier(std::move(clientIdentifier)), nickname(std::move(nickname)) {}

    // The game always logs in as client "1".
    static constexpr const char* kClientIdentifier = "1";

    std::string clientIdentifier;
    // The player's saved nickname.
    std::string nickname;

    std::string ToJson() const;
    static AnonymousRequest FromJson(std::string_view text);

    bool operator==(const AnonymousRequest&) const = default;
};

class AuthToken {
public:
    // The bearer token of the lobby's WebSocket. Secret: never logged.
    std::string token;

    std::string ToJson() const;
    static AuthToken FromJson(std::string_view text);
};

}  // namespace rampion
