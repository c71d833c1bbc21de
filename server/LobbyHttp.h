#pragma once
// The lobby's port: HTTP for the login, /healthz and /metrics, and the WebSocket "/runner" on the
// same port; with TLS settings, all of it over TLS (https, wss). A thin layer over Boost.Beast;
// what to answer is the Lobby's business.
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Lobby.h"
#include "ServerMetrics.h"

namespace rampion::server {

class LobbyHttp {
public:
    // Binds and listens at once (port 0: any free port). `tls` set: every connection speaks TLS.
    LobbyHttp(boost::asio::io_context& io, const std::string& bindAddress, uint16_t port, Lobby& lobby,
              ServerMetrics& metrics, RejectLog& rejects, std::shared_ptr<boost::asio::ssl::context> tls = nullptr);

    // Accepts connections and advances the lobby every `advanceEvery` milliseconds.
    void Start(Millis advanceEvery = 100);
    void Stop();
    uint16_t port() const;
    bool secure() const;

    struct Shared;

private:
    void Accept();
    void ArmTimer();

    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer timer_;
    std::shared_ptr<Shared> shared_;
    Millis advanceEvery_ = 100;
};

}  // namespace rampion::server
