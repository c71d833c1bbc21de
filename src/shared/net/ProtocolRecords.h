#pragma once
// The records of the race protocol: what a client tells the match server about its runner, and
// what the server (or, offline, the server simulator) tells every client about the whole race.
//
// Plain data with public fields and no behaviour; the codec that turns them into datagrams lives
// apart from them. The simulator builds the same records in memory and publishes them without
// encoding, so every consumer of a world update sees one shape online and offline.
//
// A field that the wire format writes only "when present" (a nested record, a byte string, a
// string) is an optional here, so that a decoded record can say that it was absent. Scalars are
// always there.
//
// Units: positions in meters, x across the track, y up, z the distance covered along it; match
// times and event stamps in milliseconds.
//
// The records form the module RunnerProtocol in namespace Protocol, the names a peer written in
// another language finds in proto/runner_protocol.proto; the game's own code names them through
// the using-declarations at the end.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rampion::Protocol {

// The kinds of runner event, with their wire values.
enum class PlayerEventType : int32_t {
    Jump = 0,     // the runner jumped
    Duck = 1,     // the runner ducked into a slide
    Stumble = 2,  // payload: the obstacle number, 4 bytes little-endian, -1 when unknown
    Collect = 3,  // defined by the protocol; never sent, ignored when received
    Punch = 4,    // payload: 1 byte, 1 = to the left, 0 = to the right
    Hit = 5,      // payload: 1 byte, the match index of the puncher
    Speed = 6,    // the runner picked up a speed buff
};

class Vector3 {
public:
    Vector3() = default;
    Vector3(float x, float y, float z) : X(x), Y(y), Z(z) {}

    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    bool operator==(const Vector3&) const = default;
};

// One runner event. A sender repeats an event in several messages; a receiver acts on it only
// when its stamp is newer than the last one it acted on for that kind of event and runner.
class Event {
public:
    PlayerEventType Type = PlayerEventType::Jump;
    // Where it happened.
    std::optional<Vector3> Position;
    // Match time at which the event was recorded, milliseconds.
    int32_t Duration = 0;
    // Bytes whose meaning depends on the type (see PlayerEventType).
    std::optional<std::vector<uint8_t>> Payload;

    bool operator==(const Event&) const = default;
};

// The client's state and pending events, sent to the server. Only ever built whole; the client
// never reads one back.
class PlayerMessage {
public:
    PlayerMessage(int32_t sequence, int32_t duration, std::optional<Vector3> position,
                  std::optional<Vector3> direction, std::vector<Event> events)
        : Sequence(sequence),
          Duration(duration),
          Position(std::move(position)),
          Direction(std::move(direction)),
          Events(std::move(events)) {}

    // The same number as the envelope's Sequence.
    int32_t Sequence;
    // Always 0 from the client.
    int32_t Duration;
    // x and y of the local runner's world position; z the meters it has covered.
    std::optional<Vector3> Position;
    // x the steering input, -1 left to +1 right; y and z are 0.
    std::optional<Vector3> Direction;
    std::vector<Event> Events;

    bool operator==(const PlayerMessage&) const = default;
};

// One runner's state inside a world update.
class PlayerUpdate {
public:
    // The runner's match index (its entry's index in the match assignment).
    int32_t Index = 0;
    // x lateral, y height, z meters covered.
    std::optional<Vector3> Position;
    // z the runner's speed in meters per second.
    std::optional<Vector3> Direction;
    std::vector<Event> Events;

    bool operator==(const PlayerUpdate&) const = default;
};

// The server's state of the whole race.
class WorldUpdate {
public:
    // 0 during the countdown; 1, 2, 3 ... once the race runs.
    int32_t Tick = 0;
    // Match time in milliseconds: negative during the countdown, positive once the race runs.
    int32_t Duration = 0;
    // Not read by the client.
    int32_t PlayerIndex = 0;
    // Every runner still in the match, the local one included; one that is missing has left.
    std::vector<PlayerUpdate> Players;

    bool operator==(const WorldUpdate&) const = default;
};

// The envelope of every datagram, in both directions.
class Message {
public:
    Message() = default;
    Message(std::optional<std::string> id, uint32_t sequence, uint32_t ack, int32_t ackField,
            uint32_t ackWait, uint32_t code, std::optional<std::vector<uint8_t>> data)
        : Id(std::move(id)),
          Sequence(sequence),
          Ack(ack),
          AckField(ackField),
          AckWait(ackWait),
          Code(code),
          Data(std::move(data)) {}

    // The sender's match identity (the assignment's id).
    std::optional<std::string> Id;
    // The sender's datagram counter, from 0.
    uint32_t Sequence = 0;
    // From the server: the highest client Sequence it has received.
    uint32_t Ack = 0;
    // From the server: bit n set means the client datagram Ack - 1 - n was received.
    int32_t AckField = 0;
    uint32_t AckWait = 0;
    uint32_t Code = 0;
    // The scrambled encoding of a PlayerMessage (to the server) or a WorldUpdate (from it).
    std::optional<std::vector<uint8_t>> Data;

    bool operator==(const Message&) const = default;
};

}  // namespace rampion::Protocol

namespace rampion {

using Protocol::Event;
using Protocol::Message;
using Protocol::PlayerEventType;
using Protocol::PlayerMessage;
using Protocol::PlayerUpdate;
using Protocol::Vector3;
using Protocol::WorldUpdate;

}  // namespace rampion
