#pragma once
// The addresses of the game server: the lobby's WebSocket ("ws://host:8970/runner") and the base
// of the login ("http://host:8970"). The secure schemes "wss" and "https" run over TLS.
#include <optional>
#include <string>
#include <string_view>

namespace rampion {

struct LobbyUri {
    // "ws", "wss", "http" or "https".
    std::string scheme;
    // A host name, an IPv4 address, or an IPv6 address without its brackets.
    std::string host;
    // Decimal digits; the scheme's own port when the address names none.
    std::string port;
    // The path (and query) from the first '/', or empty.
    std::string target;

    bool Secure() const { return scheme == "wss" || scheme == "https"; }
    bool IsWebSocket() const { return scheme == "ws" || scheme == "wss"; }
    // host[:port] as the Host header of a request carries it (the port only when it is not the
    // scheme's own).
    std::string HostHeader() const;

    // The address read from text; none with `error` saying why when it is not one of ours.
    static std::optional<LobbyUri> Parse(std::string_view text, std::string* error = nullptr);
};

// The lobby port of the game server when a host is given without one.
inline constexpr int kDefaultLobbyPort = 8970;

// The two addresses of one game server, as `--host [https://]H[:PORT]` names it.
struct LobbyEndpoints {
    std::string hostUri;
    std::string authUri;

    // "H" or "H:PORT" ("[v6]:PORT" for an IPv6 address); the port from 1 to 65535, 8970 when
    // missing. "https://" before it names a server speaking TLS (wss and https), "http://" the
    // plain one. None with `error` saying why for anything else.
    static std::optional<LobbyEndpoints> FromHost(std::string_view option, std::string* error = nullptr);
};

}  // namespace rampion
