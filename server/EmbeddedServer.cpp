#include "EmbeddedServer.h"

#include <cmath>
#include <csignal>
#include <stdexcept>

#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include "LobbyTls.h"
#include "ServerLog.h"
#include "game/track/TrackContent.h"

namespace rampion::server {
namespace {

Millis SecondsToMillis(double seconds) { return static_cast<Millis>(std::llround(seconds * 1000.0)); }

}  // namespace

EmbeddedServer::EmbeddedServer(const ServerOptions& options, std::unique_ptr<RandomSource> random)
    : random_(std::move(random)) {
    Notices notices;
    if (!options.notices.empty()) {
        notices = Notices::LoadFile(options.notices);
        log::Info(fmt::format("{} server notices from {}", notices.size(), options.notices));
    }
    tracks_ = std::make_unique<TrackReference>(options.assets.empty() ? DefaultAssetDirectory().string()
                                                                      : options.assets);

    matchServer_ = std::make_unique<MatchServer>(MatchServerConfig{}, tracks_.get(), metrics_, rejects_);
    udp_ = std::make_unique<MatchUdp>(io_, options.bind, options.matchPort, *matchServer_);
    matchPort_ = udp_->port();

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
    lobby_ = std::make_unique<Lobby>(config, *random_, *matchServer_, metrics_, rejects_, std::move(notices));
    auto tls = options.tlsCert.empty() && options.tlsKey.empty() ? nullptr : LoadLobbyTls(options.tlsCert, options.tlsKey);
    http_ = std::make_unique<LobbyHttp>(io_, options.bind, options.lobbyPort, *lobby_, metrics_, rejects_, std::move(tls));
    lobbyPort_ = http_->port();
    log::Info(fmt::format("Lobby{} on {}:{}, match server on {}:{} (clients race at {}), {} runners a match",
                          http_->secure() ? " (https, wss)" : "", options.bind, lobbyPort_, options.bind, matchPort_, config.publicHost, options.matchSize));
}

EmbeddedServer::~EmbeddedServer() = default;

void EmbeddedServer::Run() {
    udp_->Start();
    http_->Start();
    io_.run();
}

void EmbeddedServer::StopOnSignals() {
    signals_ = std::make_unique<boost::asio::signal_set>(io_, SIGINT, SIGTERM);
    signals_->async_wait([this](boost::system::error_code error, int signal) {
        if (error) return;
        log::Info(fmt::format("Signal {}: stopping", signal));
        Stop();
    });
}

void EmbeddedServer::Stop() {
    boost::asio::post(io_, [this] {
        http_->Stop();
        udp_->Stop();
        if (signals_) signals_->cancel();
        io_.stop();
    });
}

}  // namespace rampion::server
