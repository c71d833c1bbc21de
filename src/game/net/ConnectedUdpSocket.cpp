#include "game/net/ConnectedUdpSocket.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <atomic>
#include <charconv>
#include <system_error>

namespace rampion {

namespace asio = boost::asio;
using asio::ip::udp;

std::optional<uint16_t> ParsePort(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}

struct ConnectedUdpSocket::Impl {
    // The socket works synchronously; the context only has to exist for it.
    asio::io_context context;
    udp::socket socket{context};
    // Set before the shutdown, so that what wakes the receiver is not taken for a datagram.
    std::atomic<bool> shutDown{false};
};

ConnectedUdpSocket::ConnectedUdpSocket(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ConnectedUdpSocket::~ConnectedUdpSocket() {
    boost::system::error_code ignored;
    impl_->socket.close(ignored);
}

std::unique_ptr<ConnectedUdpSocket> ConnectedUdpSocket::Open(const std::string& host, const std::string& port) {
    const std::optional<uint16_t> number = ParsePort(port);
    if (!number) throw UdpOpenError("Invalid port '" + port + "' of the race server: a number from 1 to 65535 expected");
    if (host.empty()) throw UdpOpenError("No host given for the race server");

    auto impl = std::make_unique<Impl>();
    boost::system::error_code error;
    udp::resolver resolver(impl->context);
    const udp::resolver::results_type addresses =
        resolver.resolve(host, std::to_string(*number), udp::resolver::numeric_service, error);
    if (error || addresses.empty())
        throw UdpOpenError("Cannot resolve the race server '" + host + "': " +
                           (error ? error.message() : std::string("no address")));

    // A connect of UDP sends nothing; it fails only for addresses this machine cannot route to.
    std::string lastFailure = "no usable address";
    for (const auto& entry : addresses) {
        const udp::endpoint address = entry.endpoint();
        boost::system::error_code attempt;
        impl->socket.open(address.protocol(), attempt);
        if (!attempt) impl->socket.connect(address, attempt);
        if (!attempt) return std::unique_ptr<ConnectedUdpSocket>(new ConnectedUdpSocket(std::move(impl)));
        lastFailure = attempt.message();
        impl->socket.close(attempt);
    }
    throw UdpOpenError("Cannot connect to the race server '" + host + ":" + port + "': " + lastFailure);
}

void ConnectedUdpSocket::Send(std::span<const uint8_t> datagram) {
    boost::system::error_code error;
    impl_->socket.send(asio::buffer(datagram.data(), datagram.size()), 0, error);
    if (error) throw UdpIoError(error.message());
}

std::optional<size_t> ConnectedUdpSocket::Receive(std::span<uint8_t> buffer) {
    if (impl_->shutDown.load()) return std::nullopt;
    boost::system::error_code error;
    const size_t received = impl_->socket.receive(asio::buffer(buffer.data(), buffer.size()), 0, error);
    if (impl_->shutDown.load()) return std::nullopt;
    if (error) throw UdpIoError(error.message());
    return received;
}

void ConnectedUdpSocket::Shutdown() {
    // Shutting a connected datagram socket down makes a blocked receive return with nothing; the
    // socket itself stays open until the receive thread has gone, so that no descriptor number is
    // reused under its feet.
    impl_->shutDown.store(true);
    boost::system::error_code ignored;
    impl_->socket.shutdown(udp::socket::shutdown_both, ignored);
}

uint16_t ConnectedUdpSocket::LocalPort() const {
    boost::system::error_code error;
    const udp::endpoint local = impl_->socket.local_endpoint(error);
    return error ? 0 : local.port();
}

std::string ConnectedUdpSocket::PeerText() const {
    boost::system::error_code error;
    const udp::endpoint peer = impl_->socket.remote_endpoint(error);
    if (error) return "?";
    return peer.address().to_string() + ":" + std::to_string(peer.port());
}

}  // namespace rampion
