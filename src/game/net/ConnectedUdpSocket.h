#pragma once
// A UDP socket connected to one peer, the match server of a race.
//
// Connecting does more than fix the address of every send: the kernel then delivers only the
// peer's datagrams to the socket, so a stray or hostile sender on the network never reaches the
// race. Sending is for the main thread, receiving for the one receive thread; Shutdown may be
// called from the main thread while the receive thread is blocked and wakes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rampion {

// Opening the link failed: a port that is no port, a host that cannot be resolved or reached.
class UdpOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A send or receive failed; what() is the system's text ("Connection refused").
class UdpIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal digits only, 1 to 65535; anything else (signs, blanks, hex, empty) is no port.
std::optional<uint16_t> ParsePort(std::string_view text);

class ConnectedUdpSocket {
public:
    // The largest datagram a receive takes whole.
    static constexpr size_t kMaxDatagram = 65536;

    // Resolves `host` and connects to the first of its addresses that accepts. Throws UdpOpenError.
    static std::unique_ptr<ConnectedUdpSocket> Open(const std::string& host, const std::string& port);

    ~ConnectedUdpSocket();
    ConnectedUdpSocket(const ConnectedUdpSocket&) = delete;
    ConnectedUdpSocket& operator=(const ConnectedUdpSocket&) = delete;

    // One datagram to the peer. Throws UdpIoError.
    void Send(std::span<const uint8_t> datagram);
    // Blocks until one datagram arrives and returns its length (the rest of a longer one is lost;
    // an empty datagram has length 0), or returns none once the socket has been shut down. Throws
    // UdpIoError.
    std::optional<size_t> Receive(std::span<uint8_t> buffer);
    // Wakes a blocked Receive and makes every later one return at once. Safe while the receive
    // thread is inside Receive; call once, before the receive thread is joined.
    void Shutdown();

    // The port the socket sends from (the peer answers to it).
    uint16_t LocalPort() const;
    // The peer's address as text, for the log.
    std::string PeerText() const;

private:
    struct Impl;
    explicit ConnectedUdpSocket(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rampion
