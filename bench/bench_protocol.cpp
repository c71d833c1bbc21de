// The race protocol on the two hot paths of an online race, with our codec and with the code
// protoc generates from proto/runner_protocol.proto:
//   - a client datagram: a PlayerMessage with four pending events, encoded, scrambled with the
//     per-match key and wrapped in its envelope (every 40 ms on the main thread);
//   - a server datagram: the envelope decoded, its Data unscrambled and decoded as a WorldUpdate
//     of four runners (on the receive thread, for every update the server sends).
// The generated-code benchmarks keep and reuse their message objects and strings between
// iterations, protobuf's fastest way of working; ours builds fresh records every time, as the
// game does. One more decodes into fresh generated objects, as the game would have to.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/net/ProtocolCodec.h"

#ifdef RR_HAVE_PROTOBUF
#include "runner_protocol.pb.h"
#endif

namespace {

using namespace rampion;

const Bytes kKey = {0x5a, 0xc3, 0x17, 0xf0, 0x88, 0x01, 0x9e, 0x42, 0x7d, 0x11, 0x2e, 0x90, 0x07, 0xb4, 0x63, 0xd8};
const std::string kMatchId = "c-7f3a9e21";

Event MakeEvent(PlayerEventType type, int32_t stamp, Bytes payload) {
    Event event;
    event.Type = type;
    event.Position = Vector3(-1.5f, 0.25f, 812.75f);
    event.Duration = stamp;
    if (!payload.empty()) event.Payload = std::move(payload);
    return event;
}

PlayerMessage ClientState() {
    return PlayerMessage(1234, 0, Vector3(1.5f, 0.0f, 812.75f), Vector3(-0.75f, 0.0f, 0.0f),
                         {MakeEvent(PlayerEventType::Jump, 41000, {}),
                          MakeEvent(PlayerEventType::Stumble, 41250, StumblePayload(-1)),
                          MakeEvent(PlayerEventType::Punch, 41500, {1}),
                          MakeEvent(PlayerEventType::Speed, 41700, {})});
}

// Four runners, each with one recent event, as in a busy moment of the race.
Bytes ServerDatagramBytes() {
    WorldUpdate update;
    update.Tick = 1027;
    update.Duration = 41080;
    for (int32_t index = 0; index < 4; ++index) {
        PlayerUpdate player;
        player.Index = index;
        player.Position = Vector3(-1.5f + static_cast<float>(index), 0.0f, 800.0f + 3.25f * static_cast<float>(index));
        player.Direction = Vector3(0.0f, 0.0f, 21.5f);
        player.Events.push_back(MakeEvent(index % 2 ? PlayerEventType::Hit : PlayerEventType::Stumble, 40960 + index,
                                          index % 2 ? Bytes{3} : StumblePayload(300 + index)));
        update.Players.push_back(player);
    }
    Bytes data = ProtocolModel::Instance().Encode(update);
    Scramble(data, kKey);
    return ProtocolModel::Instance().Encode(Message("server", 88, 1233, 0x7fffffff, 0, 0, data));
}

void ScrambleString(std::string& bytes) {
    Scramble(std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), kKey);
}

void BM_ClientDatagram_Ours(benchmark::State& state) {
    const PlayerMessage message = ClientState();
    uint32_t sequence = 0;
    for (auto _ : state) {
        Bytes datagram = BuildClientDatagram(kMatchId, sequence++, message, kKey);
        benchmark::DoNotOptimize(datagram.data());
    }
}
BENCHMARK(BM_ClientDatagram_Ours);

void BM_ServerDatagram_Ours(benchmark::State& state) {
    const Bytes datagram = ServerDatagramBytes();
    for (auto _ : state) {
        ServerDatagram read = ReadServerDatagram(datagram, kKey);
        benchmark::DoNotOptimize(read.update.Players.data());
    }
}
BENCHMARK(BM_ServerDatagram_Ours);

#ifdef RR_HAVE_PROTOBUF

void Fill(::Protocol::Vector3* out, const Vector3& value) {
    out->set_x(value.X);
    out->set_y(value.Y);
    out->set_z(value.Z);
}

::Protocol::PlayerMessage GeneratedClientState() {
    const PlayerMessage state = ClientState();
    ::Protocol::PlayerMessage message;
    message.set_sequence(state.Sequence);
    message.set_duration(state.Duration);
    Fill(message.mutable_position(), *state.Position);
    Fill(message.mutable_direction(), *state.Direction);
    for (const Event& event : state.Events) {
        ::Protocol::Event* out = message.add_events();
        out->set_type(static_cast< ::Protocol::PlayerEventType>(event.Type));
        Fill(out->mutable_position(), *event.Position);
        out->set_duration(event.Duration);
        if (event.Payload) out->set_payload(event.Payload->data(), event.Payload->size());
    }
    return message;
}

void BM_ClientDatagram_Protoc(benchmark::State& state) {
    const ::Protocol::PlayerMessage message = GeneratedClientState();
    ::Protocol::Message envelope;
    std::string datagram;
    uint32_t sequence = 0;
    for (auto _ : state) {
        std::string* data = envelope.mutable_data();
        message.SerializeToString(data);
        ScrambleString(*data);
        envelope.set_id(kMatchId);
        envelope.set_sequence(sequence++);
        envelope.set_ack(0);
        envelope.set_ackfield(0);
        envelope.set_ackwait(0);
        envelope.set_code(0);
        envelope.SerializeToString(&datagram);
        benchmark::DoNotOptimize(datagram.data());
    }
    // The two encoders must agree, or the race is between two different things.
    const Bytes ours = BuildClientDatagram(kMatchId, sequence - 1, ClientState(), kKey);
    if (std::string(ours.begin(), ours.end()) != datagram) state.SkipWithError("protoc's datagram differs from ours");
}
BENCHMARK(BM_ClientDatagram_Protoc);

void BM_ServerDatagram_Protoc(benchmark::State& state) {
    const Bytes datagram = ServerDatagramBytes();
    ::Protocol::Message envelope;
    ::Protocol::WorldUpdate update;
    for (auto _ : state) {
        if (!envelope.ParseFromArray(datagram.data(), static_cast<int>(datagram.size())) || !envelope.has_data()) {
            state.SkipWithError("not a Message");
            break;
        }
        std::string* data = envelope.mutable_data();
        ScrambleString(*data);
        if (!update.ParseFromString(*data)) {
            state.SkipWithError("not a WorldUpdate");
            break;
        }
        benchmark::DoNotOptimize(update.players_size());
    }
}
BENCHMARK(BM_ServerDatagram_Protoc);

// As the receive thread needs it: every update a record of its own, handed on to the main thread.
void BM_ServerDatagram_ProtocFreshObjects(benchmark::State& state) {
    const Bytes datagram = ServerDatagramBytes();
    for (auto _ : state) {
        ::Protocol::Message envelope;
        auto update = std::make_unique<::Protocol::WorldUpdate>();
        if (!envelope.ParseFromArray(datagram.data(), static_cast<int>(datagram.size())) || !envelope.has_data()) {
            state.SkipWithError("not a Message");
            break;
        }
        std::string* data = envelope.mutable_data();
        ScrambleString(*data);
        if (!update->ParseFromString(*data)) {
            state.SkipWithError("not a WorldUpdate");
            break;
        }
        benchmark::DoNotOptimize(update->players_size());
    }
}
BENCHMARK(BM_ServerDatagram_ProtocFreshObjects);

#endif

}  // namespace

BENCHMARK_MAIN();
