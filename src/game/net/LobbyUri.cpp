/*
 * Turns address text into its parts and a `--host` option into the server's two addresses. Both
 * entry points cut off the scheme first and hand the remaining host and port to SplitHostPort, so
 * they accept the same hosts and ports. IPv6 addresses are held without brackets and get them back
 * whenever text is built. Failures come back as an empty optional with the reason in `error`, if
 * the caller passed one.
 */
#include "game/net/LobbyUri.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace rampion {
namespace {

// Returns false so that a bool function can report and leave in one statement; the functions
// returning an optional ignore the result and return nullopt themselves.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

std::string DefaultPort(const std::string& scheme) {
    if (scheme == "ws" || scheme == "http") return "80";
    return "443";
}

// The cast matters: std::isalnum is undefined for a negative char, which a UTF-8 byte can be.
bool IsHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// A port is 1 to 65535 in decimal digits, without sign or blanks.
bool ValidPort(std::string_view port) {
    // Five digits at most and digits only, so std::stol below can neither overflow nor throw;
    // "65536" passes both checks and fails the range.
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const long value = std::stol(std::string(port));
    return value >= 1 && value <= 65535;
}

// Splits "host", "host:port", "[v6]" or "[v6]:port". False when the shape is wrong.
bool SplitHostPort(std::string_view authority, std::string& host, std::string& port, std::string* error) {
    if (authority.empty()) return Fail(error, "no host");
    std::string_view rest;
    if (authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return Fail(error, "an IPv6 address without its closing ']'");
        // For "[::1]:8970" `close` is 4, so the host is the 3 characters "::1" and ":8970" is left
        // for the port.
        host = std::string(authority.substr(1, close - 1));
        if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return Fail(error, "'" + std::string(authority.substr(0, close + 1)) + "' is not an IPv6 address");
        rest = authority.substr(close + 1);
    } else {
        // The first colon ends the host, so IPv6 needs its brackets: "fe80::1" splits into "fe80"
        // and the port ":1", which is refused.
        const size_t colon = authority.find(':');
        host = std::string(authority.substr(0, colon));
        if (host.empty()) return Fail(error, "no host");
        if (!std::all_of(host.begin(), host.end(), IsHostNameChar))
            return Fail(error, "'" + host + "' is not a host name");
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    // An empty port means none was given, and each caller fills in its own default. "host:" is
    // different: its colon promises a port, so it fails in ValidPort.
    if (rest.empty()) {
        port.clear();
        return true;
    }
    if (rest.front() != ':') return Fail(error, "unexpected text after the host");
    port = std::string(rest.substr(1));
    if (!ValidPort(port)) return Fail(error, "the port '" + port + "' is not a number from 1 to 65535");
    return true;
}

// A colon can only have come from the bracketed form, since IsHostNameChar refuses it.
bool NeedsBrackets(const std::string& host) { return host.find(':') != std::string::npos; }

std::string Bracketed(const std::string& host) { return NeedsBrackets(host) ? "[" + host + "]" : host; }

}  // namespace

// Compares the port with the default of this scheme: 443 is left out for "wss" but written for
// "ws".
std::string LobbyUri::HostHeader() const {
    if (port.empty() || port == DefaultPort(scheme)) return Bracketed(host);
    return Bracketed(host) + ":" + port;
}

std::optional<LobbyUri> LobbyUri::Parse(std::string_view text, std::string* error) {
    const size_t separator = text.find("://");
    if (separator == std::string_view::npos) {
        Fail(error, "'" + std::string(text) + "' has no scheme (ws://, wss://, http:// or https://)");
        return std::nullopt;
    }
    LobbyUri uri;
    uri.scheme = std::string(text.substr(0, separator));
    std::transform(uri.scheme.begin(), uri.scheme.end(), uri.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (uri.scheme != "ws" && uri.scheme != "wss" && uri.scheme != "http" && uri.scheme != "https") {
        Fail(error, "'" + std::string(text) + "': the scheme must be ws, wss, http or https");
        return std::nullopt;
    }
    const std::string_view rest = text.substr(separator + 3);
    // The authority ends at the first '/' or '?', so an '@' later in the path or query is not
    // taken for a user name.
    const size_t slash = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, slash);
    if (authority.find('@') != std::string_view::npos) {
        Fail(error, "'" + std::string(text) + "': user names in the address are not supported");
        return std::nullopt;
    }
    // Collected locally so that the final message can quote the whole address before the reason.
    std::string why;
    if (!SplitHostPort(authority, uri.host, uri.port, &why)) {
        Fail(error, "'" + std::string(text) + "': " + why);
        return std::nullopt;
    }
    if (uri.port.empty()) uri.port = DefaultPort(uri.scheme);
    if (slash != std::string_view::npos) {
        uri.target = std::string(rest.substr(slash));
        if (uri.target.front() == '?') uri.target.insert(uri.target.begin(), '/');
    }
    if (std::any_of(uri.target.begin(), uri.target.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)); })) {
        Fail(error, "'" + std::string(text) + "': blanks or control characters in the path");
        return std::nullopt;
    }
    return uri;
}

std::optional<LobbyEndpoints> LobbyEndpoints::FromHost(std::string_view option, std::string* error) {
    // "https://" before the host: the server speaks TLS, and so do the WebSocket and the login.
    std::string_view hostAndPort = option;
    bool secure = false;
    for (const auto& [prefix, tls] : {std::pair<std::string_view, bool>{"https://", true}, {"http://", false}}) {
        // The size check comes first because std::equal reads as many characters from the option
        // as the prefix has. Only the option's side is lowered; the prefixes already are.
        if (hostAndPort.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), hostAndPort.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            hostAndPort.remove_prefix(prefix.size());
            secure = tls;
            break;
        }
    }
    std::string host;
    std::string port;
    std::string why;
    if (!SplitHostPort(hostAndPort, host, port, &why)) {
        Fail(error, "--host '" + std::string(option) + "': " + why +
                        " (expected HOST or HOST:PORT, with https:// before it for a server speaking TLS)");
        return std::nullopt;
    }
    if (port.empty()) port = std::to_string(kDefaultLobbyPort);
    const std::string authority = Bracketed(host) + ":" + port;
    return secure ? LobbyEndpoints{"wss://" + authority + "/runner", "https://" + authority}
                  : LobbyEndpoints{"ws://" + authority + "/runner", "http://" + authority};
}

}  // namespace rampion
