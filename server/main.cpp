// rampion-server: the lobby and match server of Rampion Run's online races, in one process or, with
// --redis, one of several that share the players and match servers.
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "EmbeddedServer.h"
#include "LobbyTls.h"
#include "ProcessLimits.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "shared/core/Log.h"

int main(int argc, char** argv) {
    using namespace rampion::server;
    const ParsedOptions parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.exit) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.output;
        return parsed.exitCode;
    }
    // Everything the server says goes to standard output through its own log.
    engine::log::SetConsoleEnabled(false);
    try {
        log::Info("Open files: up to " + std::to_string(RaiseOpenFileLimit()));
        EmbeddedServer server(parsed.options);
        // A peer that closes mid-write must not end the server.
        std::signal(SIGPIPE, SIG_IGN);
        server.StopOnSignals();
        server.Run();
        log::Info("Stopped");
    } catch (const TlsSetupError& error) {
        // Like a bad option: nothing was served, and a restart with the same files fails alike.
        log::Error(std::string("rampion-server cannot run: ") + error.what());
        return kExitBadCommandLine;
    } catch (const std::exception& error) {
        log::Error(std::string("rampion-server cannot run: ") + error.what());
        return 1;
    }
    return 0;
}
