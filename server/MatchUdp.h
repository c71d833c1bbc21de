#pragma once
// The match server's socket: receives datagrams into the match server and sends what it hands
// back, and wakes it whenever an update is due. A thin layer; every decision is MatchServer's.
#include <array>
#include <cstdint>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "MatchServer.h"

namespace rampion::server {

class MatchUdp {
public:
    // Binds at once (port 0: any free port), so port() is known before Start.
    MatchUdp(boost::asio::io_context& io, const std::string& bindAddress, uint16_t port, MatchServer& server);

    void Start();
    void Stop();
    uint16_t port() const;

private:
    void Receive();
    void ArmTimer();

    boost::asio::ip::udp::socket socket_;
    boost::asio::steady_timer timer_;
    MatchServer& server_;
    // Large enough for any datagram, so an oversized one is seen whole and rejected as such.
    std::array<uint8_t, 65536> buffer_{};
    boost::asio::ip::udp::endpoint from_;
    bool stopped_ = false;
};

}  // namespace rampion::server
