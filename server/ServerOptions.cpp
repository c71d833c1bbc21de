/*
 * Builds the command line with CLI11, binding each option to a field of the result, so parsing
 * writes straight into it. Defaults must be in place before the options are declared, parsing then
 * applies the command line and environment, and the rule that ties two flags to Redis is checked
 * last. Problems are reported through the exit flag, code and output of the result, not by
 * throwing or printing, so the caller must look at the exit flag before using the options.
 */
#include "ServerOptions.h"

#include <algorithm>
#include <sstream>

#include <CLI/CLI.hpp>

#include "RedisConnection.h"

namespace rampion::server {

// An explicit host wins. A wildcard bind address means every interface and is nothing a client can
// connect to, so loopback stands in; that reaches only players on the same machine, and others
// need the public host set.
std::string ServerOptions::PublicHost() const {
    if (!publicHost.empty()) return publicHost;
    if (bind == "0.0.0.0" || bind == "::" || bind.empty()) return "127.0.0.1";
    return bind;
}

ParsedOptions ParseServerOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    ServerOptions& o = parsed.options;
    // Set before the option is declared, because capture_default_str copies the value of that
    // moment into the help text.
    o.minVersion = RR_VERSION;
    CLI::App app{"rampion-server: the lobby and match server of Rampion Run's online races", "rampion-server"};
    const auto env = [](const char* name) { return std::string("RAMPION_SERVER_") + name; };
    app.add_option("--bind", o.bind, "Address to listen on")->envname(env("BIND"))->capture_default_str();
    app.add_option("--lobby-port", o.lobbyPort, "TCP port of the login, lobby, /healthz and /metrics (0: any free)")
        ->envname(env("LOBBY_PORT"))
        ->capture_default_str();
    app.add_option("--match-port", o.matchPort, "UDP port of the match server (0: any free)")
        ->envname(env("MATCH_PORT"))
        ->capture_default_str();
    app.add_option("--public-host", o.publicHost, "Host the clients are told to race at (default: the bind address)")
        ->envname(env("PUBLIC_HOST"));
    // Range includes both ends, so 10 and 1000 are accepted; a value outside it ends as a parse
    // error.
    app.add_option("--update-interval-ms", o.updateIntervalMs, "Milliseconds between world updates")
        ->envname(env("UPDATE_INTERVAL_MS"))
        ->check(CLI::Range(10, 1000))
        ->capture_default_str();
    app.add_option("--match-size", o.matchSize, "Runners of a full match")
        ->envname(env("MATCH_SIZE"))
        ->check(CLI::Range(2, 4))
        ->capture_default_str();
    app.add_option("--match-wait-s", o.matchWaitS, "Seconds to wait for more players before starting with two or more")
        ->envname(env("MATCH_WAIT_S"))
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    app.add_option("--no-match-after-s", o.noMatchAfterS, "Seconds alone before a player is told there is no match")
        ->envname(env("NO_MATCH_AFTER_S"))
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    app.add_option("--notices", o.notices, "JSON file of server notices (message, sequence, timestamp)")
        ->envname(env("NOTICES"));
    app.add_option("--lockdown-level", o.lockdownLevel, "Above 0: match nobody and tell searching players so")
        ->envname(env("LOCKDOWN_LEVEL"))
        ->check(CLI::Range(0, 1000000))
        ->capture_default_str();
    app.add_option("--min-version", o.minVersion, "Oldest game version that is matched")
        ->envname(env("MIN_VERSION"))
        ->capture_default_str();
    app.add_option("--tile-count", o.tileCount, "Track length of every match in tiles (shorter races for tests)")
        ->envname(env("TILE_COUNT"))
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--assets", o.assets, "Asset folder with the level tile sets (default: RAMPION_ASSETS or the built-in one)")
        ->envname(env("ASSETS"));

    app.add_option("--redis", o.redis, "redis://HOST:PORT[/DB]: share the queue, logins and match servers with other processes")
        ->envname(env("REDIS"))
        ->check([](const std::string& url) {
            std::string error;
            return ParseRedisUrl(url, &error) ? std::string() : error;
        });
    auto* noLobby = app.add_flag("--no-lobby", o.noLobby, "With --redis: run only a match server")->envname(env("NO_LOBBY"));
    auto* noMatch = app.add_flag("--no-match-server", o.noMatchServer, "With --redis: run only a lobby")
                        ->envname(env("NO_MATCH_SERVER"));
    // With both flags set the process would have nothing left to run.
    noLobby->excludes(noMatch);
    auto* tlsCert = app.add_option("--tls-cert", o.tlsCert, "PEM certificate (chain) of the lobby: it then speaks https and wss")
                        ->envname(env("TLS_CERT"));
    auto* tlsKey = app.add_option("--tls-key", o.tlsKey, "PEM private key of --tls-cert")->envname(env("TLS_KEY"));
    // A certificate without its key (or the other way round) would quietly serve plain HTTP.
    tlsCert->needs(tlsKey);
    tlsKey->needs(tlsCert);

    // CLI11's vector overload takes arguments from the back, so they must be reversed:
    // "--match-size", "3" is passed as "3", "--match-size". The program name must not be among
    // them, as this overload does not skip it.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        std::ostringstream out;
        std::ostringstream err;
        parsed.exitCode = app.exit(error, out, err) == 0 ? 0 : kExitBadCommandLine;
        parsed.output = out.str() + err.str();
        parsed.exit = true;
        return parsed;
    }
    // Tested after parsing, since the flags and the Redis URL may each come from the environment.
    if ((o.noLobby || o.noMatchServer) && o.redis.empty()) {
        // Alone, a lobby without a match server (or the other way round) serves nobody.
        parsed.output = "--no-lobby and --no-match-server need --redis\n";
        parsed.exitCode = 2;
        parsed.exit = true;
    }
    return parsed;
}

}  // namespace rampion::server
