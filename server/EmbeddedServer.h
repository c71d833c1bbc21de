#pragma once
// The whole server in one process: the lobby and one match server on one I/O thread. Built from
// the options, it binds both ports at once (so a port of 0 is known before Run) and serves until
// Stop.
//
// With --redis the process is one of several sharing players, tokens and match servers through
// Redis: a lobby, a match server, or both. The match server then runs on an I/O thread of its
// own, so that a lobby waiting on Redis never delays a race's updates, and a feed thread of its
// own registers it and takes the matches placed on it.
#include <atomic>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "Lobby.h"
#include "LobbyHttp.h"
#include "MatchServer.h"
#include "MatchUdp.h"
#include "MetricsHttp.h"
#include "RandomSource.h"
#include "RedisConnection.h"
#include "RedisMatchFeed.h"
#include "RejectLog.h"
#include "ServerMetrics.h"
#include "ServerOptions.h"
#include "TrackReference.h"

namespace rampion::server {

class EmbeddedServer {
public:
    // Throws std::runtime_error for settings it cannot serve with (a port in use, an unreadable
    // notices file), TlsSetupError for TLS files that cannot serve.
    explicit EmbeddedServer(const ServerOptions& options, std::unique_ptr<RandomSource> random = MakeSecureRandom());
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Serves on the calling thread until Stop.
    void Run();
    // From any thread.
    void Stop();
    // SIGINT and SIGTERM end Run.
    void StopOnSignals();

    // The lobby's port; without a lobby, the port of /healthz and /metrics.
    uint16_t lobbyPort() const { return lobbyPort_; }
    // 0 without a match server.
    uint16_t matchPort() const { return matchPort_; }
    const ServerMetrics& metrics() const { return metrics_; }

private:
    LobbyConfig MakeLobbyConfig(const ServerOptions& options) const;
    void BuildShared(const ServerOptions& options, Notices notices);

    boost::asio::io_context io_;
    // With Redis: the match server's own.
    std::unique_ptr<boost::asio::io_context> matchIo_;
    ServerMetrics metrics_;
    RejectLog rejects_{metrics_};
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<TrackReference> tracks_;
    std::unique_ptr<MatchServer> matchServer_;
    std::unique_ptr<MatchUdp> udp_;
    std::unique_ptr<RedisConnection> lobbyRedis_;
    std::unique_ptr<Lobby> lobby_;
    std::unique_ptr<LobbyHttp> http_;
    std::unique_ptr<MetricsHttp> metricsHttp_;
    std::unique_ptr<RedisMatchFeed> feed_;
    std::unique_ptr<boost::asio::signal_set> signals_;
    uint16_t lobbyPort_ = 0;
    uint16_t matchPort_ = 0;
};

}  // namespace rampion::server
