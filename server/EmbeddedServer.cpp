/*
 * Builds the lobby and the match server in one process and runs them until stopped. Without a
 * Redis address, both share one io context and the thread that calls Run. With one, BuildShared
 * sets them up instead: the match server gets its own context and thread, matches reach it through
 * a Redis feed, and either half may be left out. The constructor creates everything, Run starts it
 * and blocks, and Stop posts the shutdown into the contexts, which lets Run return.
 */
#include "EmbeddedServer.h"

#include <cmath>
#include <csignal>
#include <stdexcept>
#include <thread>

#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include "LobbyTls.h"
#include "RedisMatchQueue.h"
#include "RedisMatchServerDirectory.h"
#include "RedisTokenStore.h"
#include "ServerLog.h"
#include "shared/track/TrackContent.h"

namespace rampion::server {
namespace {

Millis SecondsToMillis(double seconds) { return static_cast<Millis>(std::llround(seconds * 1000.0)); }

// Runs `io` until it is stopped. A handler that throws has already lost its own connection; the
// thread goes on serving everyone else.
void RunUntilStopped(boost::asio::io_context& io, const char* name) {
    for (;;) {
        try {
            // After a handler throws, run() may be called again without restart(). It returns
            // normally when the context is stopped, and also when no work is left.
            io.run();
            return;
        } catch (const std::exception& error) {
            log::Error(fmt::format("The {} thread caught a failure and goes on: {}", name, error.what()));
        }
    }
}

}  // namespace

// Reads matchPort_, so where this process has a match server, its UDP socket must be made first.
LobbyConfig EmbeddedServer::MakeLobbyConfig(const ServerOptions& options) const {
    LobbyConfig config;
    config.matchmaking.matchSize = static_cast<size_t>(options.matchSize);
    config.matchmaking.matchWait = SecondsToMillis(options.matchWaitS);
    config.matchmaking.noMatchAfter = SecondsToMillis(options.noMatchAfterS);
    config.publicHost = options.PublicHost();
    config.matchPort = matchPort_;
    config.updateIntervalMs = options.updateIntervalMs;
    config.minimumVersion = options.minVersion;
    config.lockdownLevel = options.lockdownLevel;
    config.tileCount = options.tileCount;
    config.loginsPerSecond = 5.0;
    config.loginBurst = 60.0;
    return config;
}

EmbeddedServer::EmbeddedServer(const ServerOptions& options, std::unique_ptr<RandomSource> random)
    : random_(std::move(random)) {
    Notices notices;
    if (!options.notices.empty()) {
        notices = Notices::LoadFile(options.notices);
        log::Info(fmt::format("{} server notices from {}", notices.size(), options.notices));
    }
    // Made before either setup because each MatchServer is handed a raw pointer to it; it must
    // outlive them.
    tracks_ = std::make_unique<TrackReference>(options.assets.empty() ? DefaultAssetDirectory().string()
                                                                      : options.assets);
    if (!options.redis.empty()) {
        BuildShared(options, std::move(notices));
        return;
    }

    matchServer_ = std::make_unique<MatchServer>(MatchServerConfig{}, tracks_.get(), metrics_, rejects_);
    udp_ = std::make_unique<MatchUdp>(io_, options.bind, options.matchPort, *matchServer_);
    // The port is read back from the socket's owner, and MakeLobbyConfig then passes it on to the
    // lobby.
    matchPort_ = udp_->port();

    const LobbyConfig config = MakeLobbyConfig(options);
    lobby_ = std::make_unique<Lobby>(config, *random_, *matchServer_, metrics_, rejects_, std::move(notices));
    // Plain HTTP needs both paths empty; a certificate or a key alone still goes to LoadLobbyTls.
    auto tls = options.tlsCert.empty() && options.tlsKey.empty() ? nullptr : LoadLobbyTls(options.tlsCert, options.tlsKey);
    http_ = std::make_unique<LobbyHttp>(io_, options.bind, options.lobbyPort, *lobby_, metrics_, rejects_, std::move(tls));
    lobbyPort_ = http_->port();
    log::Info(fmt::format("Lobby{} on {}:{}, match server on {}:{} (clients race at {}), {} runners a match",
                          http_->secure() ? " (https, wss)" : "", options.bind, lobbyPort_, options.bind, matchPort_, config.publicHost, options.matchSize));
}

// Takes the place of the rest of the constructor, so an exception here means the server is never
// constructed.
void EmbeddedServer::BuildShared(const ServerOptions& options, Notices notices) {
    std::string error;
    const auto redis = ParseRedisUrl(options.redis, &error);
    if (!redis) throw std::runtime_error(fmt::format("--redis {}: {}", options.redis, error));
    // Names this process among those sharing the Redis: its lobby and its match server.
    const std::string id = random_->Hex(8);

    if (!options.noMatchServer) {
        matchIo_ = std::make_unique<boost::asio::io_context>();
        matchServer_ = std::make_unique<MatchServer>(MatchServerConfig{}, tracks_.get(), metrics_, rejects_);
        udp_ = std::make_unique<MatchUdp>(*matchIo_, options.bind, options.matchPort, *matchServer_);
        matchPort_ = udp_->port();
        MatchFeedConfig feed;
        feed.id = id;
        feed.address = MatchAddress{options.PublicHost(), matchPort_};
        feed_ = std::make_unique<RedisMatchFeed>(
            *redis, feed, [this] { return metrics_.matchesRunning.load(); },
            [this](MatchSetup setup) {
                // Posting moves the work to the thread that runs matchIo_, the one that also
                // serves the UDP socket. The clock is read there, when the match is created, not
                // when the feed delivered it. The lambda is mutable because it moves the setup out
                // of its capture.
                boost::asio::post(*matchIo_, [this, setup = std::move(setup)]() mutable {
                    matchServer_->CreateMatch(std::move(setup), SteadyNowMs());
                });
            });
        log::Info(fmt::format("Match server {} on {}:{} (clients race at {}:{})", id, options.bind, matchPort_,
                              options.PublicHost(), matchPort_));
    }
    if (!options.noLobby) {
        // All three backends below hold on to this one connection, so it has to exist before them
        // and outlast the lobby.
        lobbyRedis_ = std::make_unique<RedisConnection>(*redis, "lobby");
        const LobbyConfig config = MakeLobbyConfig(options);
        LobbyBackends backends{std::make_unique<RedisTokenStore>(*lobbyRedis_, *random_, config.tokenLifetime),
                               std::make_unique<RedisMatchQueue>(*lobbyRedis_, config.matchmaking, id),
                               std::make_unique<RedisMatchServerDirectory>(*lobbyRedis_)};
        lobby_ = std::make_unique<Lobby>(config, *random_, std::move(backends), metrics_, rejects_, std::move(notices));
        auto tls = options.tlsCert.empty() && options.tlsKey.empty() ? nullptr : LoadLobbyTls(options.tlsCert, options.tlsKey);
        http_ = std::make_unique<LobbyHttp>(io_, options.bind, options.lobbyPort, *lobby_, metrics_, rejects_, std::move(tls));
        lobbyPort_ = http_->port();
        log::Info(fmt::format("Lobby {} on {}:{}, {} runners a match", id, options.bind, lobbyPort_, options.matchSize));
    } else {
        // Without a lobby, its port serves the metrics. The check passes when there is no feed, as
        // when the match server is left out too; otherwise it follows the feed's connection.
        metricsHttp_ = std::make_unique<MetricsHttp>(io_, options.bind, options.lobbyPort, metrics_,
                                                     [this] { return !feed_ || feed_->reachable(); });
        lobbyPort_ = metricsHttp_->port();
        log::Info(fmt::format("Metrics on {}:{}", options.bind, lobbyPort_));
    }
    log::Info(fmt::format("Sharing players and match servers through {}", redis->ToString()));
}

// Run also stops the feed at its end, so after a normal run this is a second Stop.
EmbeddedServer::~EmbeddedServer() {
    // The feed posts into the match server's thread: it goes first.
    if (feed_) feed_->Stop();
}

void EmbeddedServer::Run() {
    // The parts start before their contexts run, because run() returns at once on a context with
    // no work.
    if (udp_) udp_->Start();
    if (http_) http_->Start();
    if (metricsHttp_) metricsHttp_->Start();
    if (feed_) feed_->Start();
    std::thread matchThread;
    if (matchIo_) matchThread = std::thread([this] { RunUntilStopped(*matchIo_, "match server"); });
    // However the lobby's thread leaves, the match thread is stopped and joined first: a thread
    // left running would end the process on the way out.
    struct JoinMatchThread {
        EmbeddedServer& server;
        std::thread& thread;
        ~JoinMatchThread() {
            // On the normal path the thread was already joined below, and nothing is left to do
            // here.
            if (!thread.joinable()) return;
            server.matchIo_->stop();
            thread.join();
        }
    } joinMatchThread{*this, matchThread};
    RunUntilStopped(io_, "lobby");
    // Nothing here stops the match context; the join waits for the stop that Stop() posts to it.
    if (matchThread.joinable()) matchThread.join();
    if (feed_) feed_->Stop();
}

void EmbeddedServer::StopOnSignals() {
    signals_ = std::make_unique<boost::asio::signal_set>(io_, SIGINT, SIGTERM);
    // The handler runs as ordinary work on io_, not in signal context, so logging and posting are
    // allowed. Cancelling the wait arrives as an error and is ignored.
    signals_->async_wait([this](boost::system::error_code error, int signal) {
        if (error) return;
        log::Info(fmt::format("Signal {}: stopping", signal));
        Stop();
    });
}

// Returns before anything has stopped: each context closes its own parts on its own thread.
void EmbeddedServer::Stop() {
    boost::asio::post(io_, [this] {
        if (http_) http_->Stop();
        if (metricsHttp_) metricsHttp_->Stop();
        // With a separate match context, the socket belongs to the other thread and is stopped by
        // the handler below.
        if (udp_ && !matchIo_) udp_->Stop();
        if (signals_) signals_->cancel();
        io_.stop();
    });
    if (matchIo_)
        boost::asio::post(*matchIo_, [this] {
            // No null check is needed: matchIo_ and udp_ are created together in BuildShared.
            udp_->Stop();
            matchIo_->stop();
        });
}

}  // namespace rampion::server
