#pragma once
// rampion-server's settings: each from its command-line option, or else from the environment
// variable RAMPION_SERVER_<OPTION> (--match-size: RAMPION_SERVER_MATCH_SIZE), or else its default.
#include <cstdint>
#include <string>
#include <vector>

namespace rampion::server {

struct ServerOptions {
    std::string bind = "0.0.0.0";
    uint16_t lobbyPort = 8970;
    uint16_t matchPort = 8972;
    // The host written into assignments; empty: the bind address, or 127.0.0.1 when that is any.
    std::string publicHost;
    int32_t updateIntervalMs = 50;
    int32_t matchSize = 4;
    double matchWaitS = 4.0;
    double noMatchAfterS = 8.0;
    std::string notices;
    int32_t lockdownLevel = 0;
    // Clients below this version are told to update.
    std::string minVersion;
    std::string assets;
    // Track length of every match, in tiles.
    int32_t tileCount = 80;
    // redis://host:port[/db]: share players, tokens and match servers with other processes.
    std::string redis;
    // With Redis only: this process serves no lobby, or runs no match server.
    bool noLobby = false;
    bool noMatchServer = false;
    // PEM files of the lobby's certificate (chain) and private key; both set: https and wss.
    std::string tlsCert;
    std::string tlsKey;

    std::string PublicHost() const;
};

// What a command line the server cannot run with ends in, as for the game.
inline constexpr int kExitBadCommandLine = 2;

struct ParsedOptions {
    ServerOptions options;
    // Set when the program should end at once with `exitCode` (help printed: 0, or a bad option:
    // kExitBadCommandLine).
    bool exit = false;
    int exitCode = 0;
    std::string output;
};

ParsedOptions ParseServerOptions(const std::vector<std::string>& arguments);

}  // namespace rampion::server
