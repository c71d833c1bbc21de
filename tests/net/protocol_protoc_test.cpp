// Our encoder against the reference one: each record written in protobuf text format, encoded by
// protoc from proto/runner_protocol.proto, must give exactly our bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "net/ProtocolSamples.h"
#include "shared/net/ProtocolCodec.h"
#include "support/TestDataDir.h"

namespace {

using namespace rampion;
using protocol_samples::Hex;
using protocol_samples::ToHex;

// --- the records in protobuf text format ---

std::string Float(float value) {
    // Non-finite values are spelled out before the printf call, because some C libraries print a
    // NaN with its sign, as "-nan". A NaN's sign and payload bits are not carried over, so only
    // the plain quiet NaN can be expected to match byte for byte.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Seventeen digits of the exact double give back exactly this float.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

// Every byte as an octal escape: the text stays ASCII whatever the bytes are.
template <typename Bytes>
std::string Quoted(const Bytes& bytes) {
    std::string text = "\"";
    for (const auto byte : bytes) {
        char escape[5];
        // The cast through uint8_t comes first because char may be signed: byte 0xC3 would
        // otherwise widen to 0xFFFFFFC3 and print far more than three octal digits. With it the
        // byte becomes \303, and the largest, 255, becomes \377, so backslash, three digits and
        // terminator exactly fill the five chars.
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(static_cast<uint8_t>(byte)));
        text += escape;
    }
    return text + "\"";
}

// The enum's numeric value is the index, so the names must stay in enumerator order and the value
// must lie in 0 to 6. protoc looks the names up in the schema, so they must be spelled as they are
// there.
const char* TypeName(PlayerEventType type) {
    static const char* kNames[] = {"Jump", "Duck", "Stumble", "Collect", "Punch", "Hit", "Speed"};
    return kNames[static_cast<int>(type)];
}

std::string Text(const Vector3& v) { return "X: " + Float(v.X) + " Y: " + Float(v.Y) + " Z: " + Float(v.Z); }

// Starts with a space so that it can be appended straight after another field. An absent vector
// gives no text at all, while a present zero vector still gives a block with X, Y and Z at 0,
// which keeps the two cases apart for protoc.
std::string Nested(const char* field, const std::optional<Vector3>& v) {
    return v ? std::string(" ") + field + " { " + Text(*v) + " }" : "";
}

// Duration is written even when it is 0. A payload that is present but empty is written as a pair
// of quotes, and only an absent one is left out.
std::string Text(const Event& e) {
    return std::string("Type: ") + TypeName(e.Type) + Nested("Position", e.Position) +
           " Duration: " + std::to_string(e.Duration) + (e.Payload ? " Payload: " + Quoted(*e.Payload) : "");
}

// A repeated field in text format is the field name once per element, so the order of the vector
// is the order on the wire and an empty vector adds nothing.
std::string Events(const char* field, const std::vector<Event>& events) {
    std::string text;
    for (const Event& e : events) text += std::string(" ") + field + " { " + Text(e) + " }";
    return text;
}

std::string Text(const PlayerMessage& m) {
    return "Sequence: " + std::to_string(m.Sequence) + " Duration: " + std::to_string(m.Duration) +
           Nested("Position", m.Position) + Nested("Direction", m.Direction) + Events("Events", m.Events);
}

std::string Text(const PlayerUpdate& p) {
    return "Index: " + std::to_string(p.Index) + Nested("Position", p.Position) + Nested("Direction", p.Direction) +
           Events("Events", p.Events);
}

std::string Text(const WorldUpdate& w) {
    std::string text = "Tick: " + std::to_string(w.Tick) + " Duration: " + std::to_string(w.Duration) +
                       " PlayerIndex: " + std::to_string(w.PlayerIndex);
    for (const PlayerUpdate& p : w.Players) text += " Players { " + Text(p) + " }";
    return text;
}

// Id is the only optional field at the front, so it brings its own trailing space; the optional
// Data at the end brings a leading one.
std::string Text(const Message& m) {
    return (m.Id ? "Id: " + Quoted(*m.Id) + " " : "") + "Sequence: " + std::to_string(m.Sequence) +
           " Ack: " + std::to_string(m.Ack) + " AckField: " + std::to_string(m.AckField) +
           " AckWait: " + std::to_string(m.AckWait) + " Code: " + std::to_string(m.Code) +
           (m.Data ? " Data: " + Quoted(*m.Data) : "");
}

// --- protoc ---

class ProtocComparison : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so without RR_PROTOC the
    // directory is never prepared and Encode is never reached.
    void SetUp() override {
#ifndef RR_PROTOC
        GTEST_SKIP() << "protoc was not found when the build was configured; install protobuf-compiler";
#endif
        dir_ = testing_support::TestDataDir("net");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    // What protoc makes of the text as the named message type.
    Bytes Encode(const std::string& type, const std::string& text) {
        const std::string in = dir_ + "/record.txt";
        const std::string out = dir_ + "/record.bin";
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // protoc finds the complete text when it starts.
        std::ofstream(in, std::ios::trunc) << text << "\n";
#ifdef RR_PROTOC
        // The record goes in through standard input and the bytes come out through a redirect, so
        // only paths need quoting for the shell. The redirect empties record.bin before protoc
        // runs, so a failed run cannot leave the previous record's bytes to be compared.
        const std::string command = std::string("'") + RR_PROTOC + "' --encode=Protocol." + type + " -I '" +
                                    RR_SOURCE_DIR + "/proto' runner_protocol.proto < '" + in + "' > '" + out +
                                    "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << text;
#endif
        std::ifstream bytes(out, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>());
    }

    // The record's static type picks the Text overload and the encoder's overload, but protoc
    // knows only the name in type, so the two must be kept in step by the caller. Both sides are
    // compared as hex to make a difference readable.
    template <typename Record>
    void ExpectSameBytes(const std::string& type, const Record& record) {
        const std::string text = Text(record);
        EXPECT_EQ(ToHex(ProtocolModel::Instance().Encode(record)), ToHex(Encode(type, text))) << type << " " << text;
    }

    std::string dir_;
};

TEST_F(ProtocComparison, EveryRecordEncodesAsProtocEncodesIt) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The later vectors hold the float extremes: NaN, both infinities, the smallest denormal and
    // the largest finite value. -0.1f has no exact binary form and is written as
    // -0.10000000149011612, which parses back to the same float.
    for (const Vector3& v : {Vector3(1.5f, -2.0f, 30.0f), Vector3(std::numeric_limits<float>::quiet_NaN(), kInf, -kInf),
                             Vector3(std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                                     -0.1f)}) {
        ExpectSameBytes("Vector3", v);
    }

    std::vector<Event> events;
    // Covers each name in TypeName. Durations run from -40 in steps of 10000 up to 59960, so a
    // negative value and varints of several lengths occur; type 3 also goes without a position.
    // The collected events are reused in the player records below.
    for (int type = 0; type <= 6; ++type) {
        Event e = protocol_samples::MakeEvent(static_cast<PlayerEventType>(type), -40 + 10000 * type,
                                              type % 2 ? StumblePayload(-1) : Bytes());
        if (type == 3) e.Position.reset();
        events.push_back(e);
        ExpectSameBytes("Event", e);
    }

    ExpectSameBytes("PlayerMessage", protocol_samples::BusyPlayerMessage());
    ExpectSameBytes("PlayerMessage", PlayerMessage(std::numeric_limits<int32_t>::min(), -1, std::nullopt,
                                                   Vector3(0.0f, 0.0f, 0.0f), events));

    PlayerUpdate lone;
    ExpectSameBytes("PlayerUpdate", lone);
    lone.Index = 3;
    lone.Position = Vector3(0.0f, 0.0f, 2400.5f);
    lone.Events = events;
    ExpectSameBytes("PlayerUpdate", lone);

    WorldUpdate countdown;
    countdown.Duration = -6000;
    ExpectSameBytes("WorldUpdate", countdown);
    ExpectSameBytes("WorldUpdate", protocol_samples::FourRunnerWorldUpdate());

    Bytes everyByte;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<uint8_t>(b));
    ExpectSameBytes("Message", Message());
    // The numbers sit on varint length limits: 127 is the last value in one byte, 128 the first in
    // two, 16384 the first in three, and the uint32_t maximum takes five.
    ExpectSameBytes("Message", Message("Zoë", std::numeric_limits<uint32_t>::max(), 127, std::numeric_limits<int32_t>::min(),
                                       128, 16384, everyByte));
    ExpectSameBytes("Message", Message("", 0, 0, -1, 0, 0, Bytes()));

    // A complete datagram is decoded by our code and written again by protoc. A field that the
    // decoder dropped or changed would make protoc's bytes differ from the datagram.
    const Bytes datagram =
        BuildClientDatagram("spoj-2", 41, protocol_samples::BusyPlayerMessage(), protocol_samples::SampleKey());
    EXPECT_EQ(ToHex(datagram), ToHex(Encode("Message", Text(ProtocolModel::Instance().DecodeMessage(datagram)))));
}

}  // namespace
