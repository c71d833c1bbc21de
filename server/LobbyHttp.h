#pragma once
// The lobby's port: HTTP for the login, /healthz and /metrics, and the WebSocket "/runner" on the
// same port. A thin layer over Boost.Beast; what to answer is the Lobby's business.
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Lobby.h"
#include "ServerMetrics.h"

namespace rampion::server {

class LobbyHttp {
public:
    // Binds and listens at once (port 0: any free port).
    LobbyHttp(boost::asio::io_context& io, const std::string& bindAddress, uint16_t port, Lobby& lobby,
              ServerMetrics& metrics, RejectLog& rejects);

    // Accepts connections and advances the lobby every `advanceEvery` milliseconds.
    void Start(Millis advanceEvery = 100);
    void Stop();
    uint16_t port() const;

    struct Shared;

private:
    void Accept();
    void ArmTimer();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer timer_;
    std::shared_ptr<Shared> shared_;
    Millis advanceEvery_ = 100;
};

}  // namespace rampion::server
