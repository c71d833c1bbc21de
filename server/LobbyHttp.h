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

// How many connections the port keeps open, so that a crowd of idle ones from a few addresses
// cannot take every file descriptor. A connection past a limit is closed at once, and counted.
struct LobbyHttpLimits {
    size_t maxConnections = 8192;
    size_t maxConnectionsPerAddress = 256;
};

class LobbyHttp {
public:
    // Binds and listens at once (port 0: any free port). `tls` set: every connection speaks TLS.
    LobbyHttp(boost::asio::io_context& io, const std::string& bindAddress, uint16_t port, Lobby& lobby,
              ServerMetrics& metrics, RejectLog& rejects, std::shared_ptr<boost::asio::ssl::context> tls = nullptr,
              LobbyHttpLimits limits = {});

    // Accepts connections and advances the lobby every `advanceEvery` milliseconds.
    void Start(Millis advanceEvery = 100);
    void Stop();
    uint16_t port() const;
    bool secure() const;

    struct Shared;

private:
    void Accept();
    void Admit(boost::asio::ip::tcp::socket socket);
    void BackOff(const boost::system::error_code& error);
    void ArmTimer();

    static constexpr Millis kFirstAcceptRetry = 50;
    static constexpr Millis kLastAcceptRetry = 1000;

    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer timer_;
    boost::asio::steady_timer acceptRetry_;
    // 0 while accepting works; else the wait before the next try.
    Millis acceptBackoff_ = 0;
    std::shared_ptr<Shared> shared_;
    Millis advanceEvery_ = 100;
};

}  // namespace rampion::server
