#pragma once
// A match server for the race link's tests: a UDP socket on the loopback address that reads the
// client's datagrams back into records and sends world updates, each scrambled with the match's
// key. Every wait has a generous limit, so a fault fails the test instead of hanging it; no wait
// assumes how fast the other side is.
#include <gtest/gtest.h>

#include <poll.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/net/ProtocolCodec.h"
#include "game/net/ProtocolRecords.h"

namespace net_test {

using boost::asio::ip::udp;
using rampion::Bytes;

inline constexpr std::chrono::seconds kGenerousWait{20};

// One client datagram, read back.
struct ClientDatagram {
    rampion::Message envelope;
    rampion::PlayerMessage message;
};

class TestUdpServer {
public:
    TestUdpServer() : socket_(context_, udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {}

    uint16_t port() const { return socket_.local_endpoint().port(); }
    std::string portText() const { return std::to_string(port()); }
    void SetKey(std::vector<uint8_t> key) { key_ = std::move(key); }
    // Where the client sends from, known once its first datagram has been read.
    const std::optional<udp::endpoint>& client() const { return client_; }

    // The next datagram within `limit`; none when nothing came.
    std::optional<Bytes> ReceiveRaw(std::chrono::milliseconds limit) {
        pollfd descriptor{socket_.native_handle(), POLLIN, 0};
        if (::poll(&descriptor, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
        Bytes buffer(65536);
        udp::endpoint sender;
        const size_t length = socket_.receive_from(boost::asio::buffer(buffer), sender);
        buffer.resize(length);
        client_ = sender;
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

    // Waits for client datagrams until the one with `sequence` has come; returns it.
    std::optional<ClientDatagram> ReceiveSequence(uint32_t sequence) {
        const auto end = std::chrono::steady_clock::now() + kGenerousWait;
        while (std::chrono::steady_clock::now() < end) {
            std::optional<Bytes> raw = ReceiveRaw(std::chrono::milliseconds(200));
            if (!raw) continue;
            ClientDatagram datagram = Decode(*raw);
            if (datagram.envelope.Sequence == sequence) return datagram;
        }
        ADD_FAILURE() << "datagram " << sequence << " never came";
        return std::nullopt;
    }

    ClientDatagram Decode(const Bytes& raw) const {
        const rampion::ProtocolModel& model = rampion::ProtocolModel::Instance();
        rampion::Message envelope = model.DecodeMessage(raw);
        Bytes data = envelope.Data.value_or(Bytes{});
        rampion::Scramble(data, key_);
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
        socket_.send_to(boost::asio::buffer(datagram), *client_);
        ++serverSequence_;
    }
    void Send(const rampion::WorldUpdate& update, uint32_t ack = 0, int32_t ackField = 0) {
        SendRaw(Datagram(update, ack, ackField));
    }

private:
    boost::asio::io_context context_;
    udp::socket socket_;
    std::vector<uint8_t> key_;
    std::optional<udp::endpoint> client_;
    uint32_t serverSequence_ = 0;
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
