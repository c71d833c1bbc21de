#pragma once
// A match server for the race link's tests: a UDP socket on the loopback address that reads the
// client's datagrams back into records and sends world updates, each scrambled with the match's
// key. Every wait has a generous limit, so a fault fails the test instead of hanging it; no wait
// assumes how fast the other side is.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/net/ProtocolCodec.h"
#include "shared/net/ProtocolRecords.h"

namespace net_test {

using rampion::Bytes;

// A UDP socket bound to a free port of the loopback address.
class LoopbackSocket {
public:
    LoopbackSocket() {
        descriptor_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = Loopback(0);
        if (descriptor_ < 0 || ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "no loopback socket";
    }
    ~LoopbackSocket() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int descriptor() const { return descriptor_; }
    uint16_t port() const {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    void SendTo(const Bytes& datagram, uint16_t port) const {
        const sockaddr_in to = Loopback(port);
        ::sendto(descriptor_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int descriptor_ = -1;
};

inline constexpr std::chrono::seconds kGenerousWait{20};

// One client datagram, read back.
struct ClientDatagram {
    rampion::Message envelope;
    rampion::PlayerMessage message;
};

class TestUdpServer {
public:
    uint16_t port() const { return socket_.port(); }
    std::string portText() const { return std::to_string(port()); }
    void SetKey(std::vector<uint8_t> key) { key_ = std::move(key); }
    // The loopback port the client sends from, known once its first datagram has been read.
    const std::optional<uint16_t>& client() const { return client_; }

    // The next datagram within `limit`; none when nothing came.
    std::optional<Bytes> ReceiveRaw(std::chrono::milliseconds limit) {
        pollfd descriptor{socket_.descriptor(), POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
        Bytes buffer(65536);
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t received = ::recvfrom(socket_.descriptor(), buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr*>(&sender), &length);
        if (received < 0) return std::nullopt;
        buffer.resize(static_cast<size_t>(received));
        client_ = ntohs(sender.sin_port);
        return buffer;
    }

    // The next client datagram, decoded; fails the test when none comes.
    std::optional<ClientDatagram> Receive(std::chrono::milliseconds limit = kGenerousWait) {
        std::optional<Bytes> raw = ReceiveRaw(limit);
        if (!raw) {
            ADD_FAILURE() << "no datagram from the client";
            return std::nullopt;
        }
        return Decode(*raw);
    }

    // Every datagram already waiting, decoded, without blocking.
    std::vector<ClientDatagram> Drain() {
        std::vector<ClientDatagram> all;
        while (std::optional<Bytes> raw = ReceiveRaw(std::chrono::milliseconds(0))) all.push_back(Decode(*raw));
        return all;
    }

    // Waits for client datagrams until the one with `sequence` has come; returns it. Earlier
    // ones are passed over, later ones kept for the next call (datagrams may overtake).
    std::optional<ClientDatagram> ReceiveSequence(uint32_t sequence) {
        std::erase_if(ahead_, [&](const auto& entry) { return entry.first < sequence; });
        const auto end = std::chrono::steady_clock::now() + kGenerousWait;
        while (std::chrono::steady_clock::now() < end) {
            if (const auto kept = ahead_.find(sequence); kept != ahead_.end()) {
                ClientDatagram datagram = kept->second;
                ahead_.erase(kept);
                return datagram;
            }
            std::optional<Bytes> raw = ReceiveRaw(std::chrono::milliseconds(200));
            if (!raw) continue;
            ClientDatagram datagram = Decode(*raw);
            if (datagram.envelope.Sequence >= sequence) ahead_.emplace(datagram.envelope.Sequence, datagram);
        }
        ADD_FAILURE() << "datagram " << sequence << " never came";
        return std::nullopt;
    }

    // Waits until the datagram with `sequence` or a later one has come (read now or before).
    bool Reached(uint32_t sequence) {
        const auto end = std::chrono::steady_clock::now() + kGenerousWait;
        while (!(highest_ && *highest_ >= sequence)) {
            if (std::chrono::steady_clock::now() >= end) return false;
            if (std::optional<Bytes> raw = ReceiveRaw(std::chrono::milliseconds(200))) Decode(*raw);
        }
        return true;
    }

    // Reads until nothing has come for a while; the highest sequence ever read, if any. For
    // checking that nothing more is sent: a datagram still on its way would be caught here.
    std::optional<uint32_t> HighestUntilQuiet() {
        while (std::optional<Bytes> raw = ReceiveRaw(std::chrono::milliseconds(200))) Decode(*raw);
        return highest_;
    }

    ClientDatagram Decode(const Bytes& raw) {
        const rampion::ProtocolModel& model = rampion::ProtocolModel::Instance();
        rampion::Message envelope = model.DecodeMessage(raw);
        Bytes data = envelope.Data.value_or(Bytes{});
        rampion::Scramble(data, key_);
        highest_ = std::max(highest_.value_or(0), envelope.Sequence);
        return ClientDatagram{envelope, model.DecodePlayerMessage(data)};
    }

    // A world update in an envelope, as the match server sends it.
    Bytes Datagram(const rampion::WorldUpdate& update, uint32_t ack = 0, int32_t ackField = 0) const {
        const rampion::ProtocolModel& model = rampion::ProtocolModel::Instance();
        Bytes data = model.Encode(update);
        rampion::Scramble(data, key_);
        return model.Encode(rampion::Message(std::nullopt, serverSequence_, ack, ackField, 0, 0, data));
    }

    void SendRaw(const Bytes& datagram) {
        ASSERT_TRUE(client_.has_value()) << "the client has not sent anything yet";
        socket_.SendTo(datagram, *client_);
        ++serverSequence_;
    }
    void Send(const rampion::WorldUpdate& update, uint32_t ack = 0, int32_t ackField = 0) {
        SendRaw(Datagram(update, ack, ackField));
    }

private:
    LoopbackSocket socket_;
    std::vector<uint8_t> key_;
    std::optional<uint16_t> client_;
    uint32_t serverSequence_ = 0;
    std::optional<uint32_t> highest_;
    std::map<uint32_t, ClientDatagram> ahead_;
};

// A world update of one runner.
inline rampion::WorldUpdate Update(int32_t tick, int32_t duration) {
    rampion::WorldUpdate update;
    update.Tick = tick;
    update.Duration = duration;
    rampion::PlayerUpdate runner;
    runner.Index = 0;
    runner.Position = rampion::Vector3(0.0f, 0.0f, static_cast<float>(duration) / 100.0f);
    runner.Direction = rampion::Vector3(0.0f, 0.0f, 10.0f);
    update.Players.push_back(runner);
    return update;
}

}  // namespace net_test
