#include "MatchUdp.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>
#include <fmt/format.h>

#include "ServerLog.h"

namespace rampion::server {

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

constexpr size_t kBatch = 32;
constexpr size_t kSlotBytes = 65536;
constexpr int kMaxBatchesPerWake = 16;
// sendmmsg takes at most this many at once (UIO_MAXIOV).
constexpr size_t kMaxSendBatch = 1024;
// Queued datagrams go out once this many wait: few enough system calls, little delay.
constexpr size_t kFlushAt = 64;
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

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
    // Datagrams are small and the socket's buffer large: a send that would block is dropped
    // like a datagram lost on the way, which the protocol is made to survive.
    server_.SetSend([this](const UdpEndpoint& to, const Bytes& datagram) { Queue(to, datagram); });
    socket_.non_blocking(true);
    // While an update round goes out, thousands of runners' datagrams may arrive; the system's
    // default buffer holds a few hundred. As much as the system allows, up to this.
    boost::system::error_code ignored;
    socket_.set_option(asio::socket_base::receive_buffer_size(kReceiveBufferBytes), ignored);
    socket_.set_option(asio::socket_base::send_buffer_size(kReceiveBufferBytes), ignored);

    slots_.resize(kBatch * kSlotBytes);
    receiveHeaders_.resize(kBatch);
    receiveVectors_.resize(kBatch);
    receiveAddresses_.resize(kBatch);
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
    socket_.async_wait(udp::socket::wait_read, [this](boost::system::error_code error) {
        if (stopped_ || error == asio::error::operation_aborted) return;
        if (error) log::Warning(fmt::format("Waiting for datagrams failed: {}", error.message()));
        else Drain();
        Flush();
        Receive();
    });
}

void MatchUdp::Drain() {
    for (int round = 0; round < kMaxBatchesPerWake; ++round) {
        for (size_t i = 0; i < kBatch; ++i) {
            receiveVectors_[i] = iovec{slots_.data() + i * kSlotBytes, kSlotBytes};
            msghdr& header = receiveHeaders_[i].msg_hdr;
            header = msghdr{};
            header.msg_name = &receiveAddresses_[i];
            header.msg_namelen = sizeof(sockaddr_storage);
            header.msg_iov = &receiveVectors_[i];
            header.msg_iovlen = 1;
        }
        const int got = recvmmsg(socket_.native_handle(), receiveHeaders_.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (got < 0) {
            // An ICMP port-unreachable of an earlier send shows up here on some systems; the
            // socket itself is fine.
            if (!WouldBlock(errno) && errno != EINTR)
                log::Warning(fmt::format("Receiving a datagram failed: {}", std::strerror(errno)));
            return;
        }
        const Millis now = SteadyNowMs();
        for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
            UdpEndpoint from;
            const socklen_t length = receiveHeaders_[i].msg_hdr.msg_namelen;
            if (length > from.capacity()) continue;
            std::memcpy(from.data(), &receiveAddresses_[i], length);
            from.resize(length);
            server_.OnDatagram(ByteView(slots_.data() + i * kSlotBytes, receiveHeaders_[i].msg_len), from, now);
        }
        if (static_cast<size_t>(got) < kBatch) return;
    }
}

void MatchUdp::Queue(const UdpEndpoint& to, const Bytes& datagram) {
    if (outgoingCount_ == outgoing_.size()) outgoing_.emplace_back();
    Outgoing& slot = outgoing_[outgoingCount_++];
    slot.to = to;
    slot.datagram.assign(datagram.begin(), datagram.end());
    // Matches due at the same moment should not all wait for the last one's update.
    if (outgoingCount_ >= kFlushAt) Flush();
}

void MatchUdp::Flush() {
    size_t sent = 0;
    while (sent < outgoingCount_ && !stopped_) {
        const size_t count = std::min(outgoingCount_ - sent, kMaxSendBatch);
        sendHeaders_.resize(count);
        sendVectors_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Outgoing& item = outgoing_[sent + i];
            sendVectors_[i] = iovec{item.datagram.data(), item.datagram.size()};
            msghdr& header = sendHeaders_[i].msg_hdr;
            header = msghdr{};
            header.msg_name = item.to.data();
            header.msg_namelen = static_cast<socklen_t>(item.to.size());
            header.msg_iov = &sendVectors_[i];
            header.msg_iovlen = 1;
        }
        const int done = sendmmsg(socket_.native_handle(), sendHeaders_.data(), static_cast<unsigned>(count), 0);
        if (done < 0) {
            if (WouldBlock(errno)) break;  // the rest is lost on the way
            if (errno != EINTR)
                log::Warning(fmt::format("Sending to {} failed: {}", ToString(outgoing_[sent].to), std::strerror(errno)));
            // The first datagram failed on its own account; the others may still go.
            sent += 1;
            continue;
        }
        sent += static_cast<size_t>(done);
    }
    const bool any = outgoingCount_ > 0;
    outgoingCount_ = 0;
    if (any && flushed_) flushed_();
}

void MatchUdp::ArmTimer() {
    // At the very millisecond the next update is due, on the clock the match server reads: a
    // wait of whole milliseconds from now would add up to one to every update's lateness.
    const Millis due = server_.NextDue(SteadyNowMs());
    timer_.expires_at(std::chrono::steady_clock::time_point(std::chrono::milliseconds(due)));
    timer_.async_wait([this](boost::system::error_code error) {
        if (stopped_ || error == asio::error::operation_aborted) return;
        server_.Step(SteadyNowMs());
        Flush();
        ArmTimer();
    });
}

}  // namespace rampion::server
