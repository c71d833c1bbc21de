#include "MatchUdp.h"

#include <memory>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>
#include <fmt/format.h>

#include "ServerLog.h"

namespace rampion::server {

namespace asio = boost::asio;
using asio::ip::udp;

MatchUdp::MatchUdp(asio::io_context& io, const std::string& bindAddress, uint16_t port, MatchServer& server)
    : socket_(io), timer_(io), server_(server) {
    // No address reuse: a second server on the same UDP port would silently take half the traffic.
    try {
        const udp::endpoint endpoint(asio::ip::make_address(bindAddress), port);
        socket_.open(endpoint.protocol());
        socket_.bind(endpoint);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(fmt::format("match server on UDP {}:{}: {}", bindAddress, port, error.code().message()));
    }
    server_.SetSend([this](const UdpEndpoint& to, const Bytes& datagram) {
        boost::system::error_code error;
        // Datagrams are small and the socket's buffer large: a send that would block is dropped
        // like a datagram lost on the way, which the protocol is made to survive.
        socket_.send_to(asio::buffer(datagram), to, 0, error);
        if (error && error != asio::error::would_block)
            log::Warning(fmt::format("Sending to {} failed: {}", ToString(to), error.message()));
    });
    socket_.non_blocking(true);
}

uint16_t MatchUdp::port() const { return socket_.local_endpoint().port(); }

void MatchUdp::Start() {
    Receive();
    ArmTimer();
}

void MatchUdp::Stop() {
    stopped_ = true;
    boost::system::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
}

void MatchUdp::Receive() {
    socket_.async_receive_from(asio::buffer(buffer_), from_, [this](boost::system::error_code error, size_t size) {
        if (stopped_) return;
        if (!error) {
            server_.OnDatagram(ByteView(buffer_.data(), size), from_, SteadyNowMs());
        } else if (error != asio::error::operation_aborted) {
            // An ICMP port-unreachable of an earlier send shows up here on some systems; the
            // socket itself is fine.
            log::Warning(fmt::format("Receiving a datagram failed: {}", error.message()));
        }
        if (error != asio::error::operation_aborted) Receive();
    });
}

void MatchUdp::ArmTimer() {
    const Millis now = SteadyNowMs();
    const Millis due = server_.NextDue(now);
    timer_.expires_after(std::chrono::milliseconds(due - now));
    timer_.async_wait([this](boost::system::error_code error) {
        if (stopped_ || error == asio::error::operation_aborted) return;
        server_.Step(SteadyNowMs());
        ArmTimer();
    });
}

}  // namespace rampion::server
