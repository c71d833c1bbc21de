#pragma once
// The match server's socket: receives datagrams into the match server and sends what it hands
// back, and wakes it whenever an update is due. A thin layer; every decision is MatchServer's.
//
// Datagrams move in batches (recvmmsg, sendmmsg): with a thousand matches the server takes in
// and sends out some two hundred thousand datagrams a second, and one system call for each would
// cost more than everything the match server does with them.
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
    // Told each time queued datagrams have been handed to the system: when updates really leave.
    void SetFlushObserver(std::function<void()> observer) { flushed_ = std::move(observer); }

private:
    struct Outgoing {
        UdpEndpoint to;
        Bytes datagram;
    };

    void Receive();
    // Reads what is waiting, a batch at a time; a bounded number of batches, so that a flood
    // cannot hold back the updates.
    void Drain();
    void ArmTimer();
    void Queue(const UdpEndpoint& to, const Bytes& datagram);
    void Flush();

    boost::asio::ip::udp::socket socket_;
    boost::asio::steady_timer timer_;
    MatchServer& server_;
    // One slot per datagram of a batch, each large enough for any datagram, so that an oversized
    // one is seen whole and rejected as such.
    std::vector<uint8_t> slots_;
    std::vector<mmsghdr> receiveHeaders_;
    std::vector<iovec> receiveVectors_;
    std::vector<sockaddr_storage> receiveAddresses_;
    // Datagrams waiting for the next Flush; the first `outgoingCount_` are live, the rest keep
    // their buffers for reuse.
    std::vector<Outgoing> outgoing_;
    size_t outgoingCount_ = 0;
    std::vector<mmsghdr> sendHeaders_;
    std::vector<iovec> sendVectors_;
    std::function<void()> flushed_;
    bool stopped_ = false;
};

}  // namespace rampion::server
