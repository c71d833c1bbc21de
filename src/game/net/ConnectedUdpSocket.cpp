#include "game/net/ConnectedUdpSocket.h"

// Plain POSIX sockets: the link needs a handful of blocking calls, and with nothing in between
// the thread sanitizer sees every hand-over between the two threads (the fences inside an
// asynchronous I/O library are invisible to it).
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace rampion {
namespace {

// strerror is not safe on two threads at once; the GNU strerror_r is.
std::string ErrorText(int error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace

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
    int descriptor = -1;
    // Set before the shutdown, so that what wakes the receiver is not taken for a datagram.
    std::atomic<bool> shutDown{false};
};

ConnectedUdpSocket::ConnectedUdpSocket(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ConnectedUdpSocket::~ConnectedUdpSocket() {
    if (impl_->descriptor >= 0) ::close(impl_->descriptor);
}

std::unique_ptr<ConnectedUdpSocket> ConnectedUdpSocket::Open(const std::string& host, const std::string& port) {
    const std::optional<uint16_t> number = ParsePort(port);
    if (!number) throw UdpOpenError("Invalid port '" + port + "' of the race server: a number from 1 to 65535 expected");
    if (host.empty()) throw UdpOpenError("No host given for the race server");

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), std::to_string(*number).c_str(), &hints, &addresses);
    if (resolved != 0 || addresses == nullptr) {
        const std::string reason = resolved == EAI_SYSTEM ? ErrorText(errno) : ::gai_strerror(resolved);
        if (addresses != nullptr) ::freeaddrinfo(addresses);
        throw UdpOpenError("Cannot resolve the race server '" + host + "': " + reason);
    }

    // A connect of UDP sends nothing; it fails only for addresses this machine cannot route to.
    std::string lastFailure = "no usable address";
    auto impl = std::make_unique<Impl>();
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
        const int descriptor = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (descriptor < 0) {
            lastFailure = ErrorText(errno);
            continue;
        }
        if (::connect(descriptor, address->ai_addr, address->ai_addrlen) == 0) {
            impl->descriptor = descriptor;
            break;
        }
        lastFailure = ErrorText(errno);
        ::close(descriptor);
    }
    ::freeaddrinfo(addresses);
    if (impl->descriptor < 0)
        throw UdpOpenError("Cannot connect to the race server '" + host + ":" + port + "': " + lastFailure);
    return std::unique_ptr<ConnectedUdpSocket>(new ConnectedUdpSocket(std::move(impl)));
}

void ConnectedUdpSocket::Send(std::span<const uint8_t> datagram) {
    ssize_t sent = -1;
    do {
        sent = ::send(impl_->descriptor, datagram.data(), datagram.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) throw UdpIoError(ErrorText(errno));
}

std::optional<size_t> ConnectedUdpSocket::Receive(std::span<uint8_t> buffer) {
    ssize_t received = -1;
    do {
        if (impl_->shutDown.load()) return std::nullopt;
        received = ::recv(impl_->descriptor, buffer.data(), buffer.size(), 0);
    } while (received < 0 && errno == EINTR);
    if (impl_->shutDown.load()) return std::nullopt;
    if (received < 0) throw UdpIoError(ErrorText(errno));
    return static_cast<size_t>(received);
}

void ConnectedUdpSocket::Shutdown() {
    // Shutting a connected datagram socket down makes a blocked receive return with nothing; the
    // descriptor itself stays open until the receive thread has gone, so that its number cannot
    // be reused under that thread's feet.
    impl_->shutDown.store(true);
    ::shutdown(impl_->descriptor, SHUT_RDWR);
}

uint16_t ConnectedUdpSocket::LocalPort() const {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(impl_->descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
    if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
    return 0;
}

std::string ConnectedUdpSocket::PeerText() const {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(impl_->descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "?";
    char text[INET6_ADDRSTRLEN] = {};
    uint16_t port = 0;
    if (peer.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (peer.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

}  // namespace rampion
