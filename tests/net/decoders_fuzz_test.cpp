// What arrives from the network is whatever a peer, a broken router or an attacker sends. Random
// and mutated race datagrams and lobby frames must only ever end in the decoders' own errors: no
// crash, no other exception, and (under the sanitizers) no read outside the bytes given.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/ProtocolSamples.h"
#include "shared/foundation/JsonFieldError.h"
#include "shared/net/LobbyMessages.h"
#include "shared/net/ProtocolCodec.h"

namespace {

using namespace rampion;
using protocol_samples::ToHex;

constexpr int kInputs = 100000;

// Byte-level damage of the kinds that reach a decoder: flipped bits, bytes replaced, inserted or
// dropped, a cut-off end, a piece repeated, and pieces of a dictionary spliced in (for a varint
// decoder, continuation bytes; for a JSON parser, tokens of every kind).
class Mutator {
public:
    Mutator(uint32_t seed, std::vector<std::string> dictionary) : rng_(seed), dictionary_(std::move(dictionary)) {}

    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    std::string RandomBytes(size_t maxLength) {
        std::string bytes(Below(maxLength + 1), '\0');
        for (char& c : bytes) c = static_cast<char>(Below(256));
        return bytes;
    }

    std::string Mutate(std::string bytes) {
        const size_t steps = 1 + Below(4);
        for (size_t i = 0; i < steps; ++i) MutateOnce(bytes);
        return bytes;
    }

private:
    void MutateOnce(std::string& bytes) {
        const size_t at = Below(bytes.size() + 1);
        switch (Below(8)) {
            case 0:
                if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << Below(8)));
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = static_cast<char>("\x00\x01\x7f\x80\xff"[Below(5)]);
                break;
            case 2:
                bytes.insert(at, 1, static_cast<char>(Below(256)));
                break;
            case 3:
                if (at < bytes.size()) bytes.erase(at, 1 + Below(std::min<size_t>(8, bytes.size() - at)));
                break;
            case 4:
                bytes.resize(at);
                break;
            case 5: {
                if (at >= bytes.size()) break;
                const std::string piece = bytes.substr(at, 1 + Below(16));
                bytes.insert(Below(bytes.size() + 1), piece);
                break;
            }
            default:
                bytes.insert(at, dictionary_[Below(dictionary_.size())]);
        }
    }

    std::mt19937 rng_;
    std::vector<std::string> dictionary_;
};

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

ByteView AsBytes(const std::string& text) {
    return ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A decoded record must encode to bytes that decode to the same encoding again: the encoder's
// sizes agree with what it writes for everything a decoder can produce.
template <typename Record>
void ExpectStableReencoding(const Record& decoded, const std::function<Record(ByteView)>& decode,
                            const std::string& input) {
    const Bytes once = ProtocolModel::Instance().Encode(decoded);
    ASSERT_EQ(ToHex(ProtocolModel::Instance().Encode(decode(once))), ToHex(once)) << "input " << ToHex(Bytes(input.begin(), input.end()));
}

TEST(DecoderFuzz, RaceDatagramsEndInDecodingErrorsOnly) {
    const ProtocolModel& model = ProtocolModel::Instance();
    const Bytes key = protocol_samples::SampleKey();
    Bytes worldData = model.Encode(protocol_samples::FourRunnerWorldUpdate());
    Scramble(worldData, key);
    const std::vector<std::string> corpus = {
        AsText(model.Encode(Message("server", 7, 6, 0x3f, 0, 0, worldData))),
        AsText(BuildClientDatagram("spoj", 12, protocol_samples::BusyPlayerMessage(), key)),
        AsText(model.Encode(protocol_samples::FourRunnerWorldUpdate())),
        AsText(model.Encode(protocol_samples::BusyPlayerMessage())),
        AsText(model.Encode(Message())),
    };
    Mutator mutator(20261224, {"\x80", "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", "\x0b", "\x22\x7f", "\x3a\x80\x80\x04",
                               "\x08\x07", std::string("\x12\x00", 2), "\x41"});

    const std::function<WorldUpdate(ByteView)> decodeWorld = [&](ByteView b) { return model.DecodeWorldUpdate(b); };
    const std::function<Message(ByteView)> decodeMessage = [&](ByteView b) { return model.DecodeMessage(b); };
    const std::function<PlayerMessage(ByteView)> decodePlayer = [&](ByteView b) { return model.DecodePlayerMessage(b); };

    int decoded = 0;
    int refused = 0;
    for (int i = 0; i < kInputs; ++i) {
        const std::string input =
            i % 5 == 0 ? mutator.RandomBytes(64) : mutator.Mutate(corpus[mutator.Below(corpus.size())]);
        const ByteView bytes = AsBytes(input);
        try {
            const ServerDatagram datagram = ReadServerDatagram(bytes, key);
            ++decoded;
            ExpectStableReencoding(datagram.update, decodeWorld, input);
        } catch (const ProtocolDecodeError&) {
            ++refused;
        } catch (const std::exception& other) {
            FAIL() << "datagram " << ToHex(Bytes(input.begin(), input.end())) << " threw " << other.what();
        }
        try {
            ExpectStableReencoding(model.DecodeMessage(bytes), decodeMessage, input);
            ExpectStableReencoding(model.DecodeWorldUpdate(bytes), decodeWorld, input);
            ExpectStableReencoding(model.DecodePlayerMessage(bytes), decodePlayer, input);
            model.DecodePlayerUpdate(bytes);
            model.DecodeEvent(bytes);
            model.DecodeVector3(bytes);
        } catch (const ProtocolDecodeError&) {
        } catch (const std::exception& other) {
            FAIL() << "record " << ToHex(Bytes(input.begin(), input.end())) << " threw " << other.what();
        }
        if (HasFatalFailure()) return;
    }
    // Both ways through the decoder were taken many times.
    EXPECT_GT(decoded, kInputs / 200);
    EXPECT_GT(refused, kInputs / 20);
}

// A frame around any payload text. The payload is carried as a JSON string, which is always valid
// UTF-8 once parsed; broken UTF-8 only ever reaches the envelope's parser.
std::string Envelope(const std::string& type, const std::string& payload) {
    nlohmann::ordered_json frame = {{"type", type}, {"payload", payload}};
    return frame.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The JSON text of one frame's payload, decoded by the decoder its type names. Unknown types are
// left alone, as the lobby client leaves them.
void DecodePayload(const ServerMessage& frame) {
    using Decoder = void (*)(std::string_view);
    static const std::pair<const char*, Decoder> kDecoders[] = {
        {FindMatchMessage::kTypeName, [](std::string_view t) { FindMatchMessage::FromJson(t); }},
        {JoinMatchMessage::kTypeName, [](std::string_view t) { JoinMatchMessage::FromJson(t); }},
        {NoMatchFoundMessage::kTypeName, [](std::string_view t) { NoMatchFoundMessage::FromJson(t); }},
        {ServerErrorMessage::kTypeName, [](std::string_view t) { ServerErrorMessage::FromJson(t); }},
        {ServerInfoMessage::kTypeName, [](std::string_view t) { ServerInfoMessage::FromJson(t); }},
        {ServerLockDownMessage::kTypeName, [](std::string_view t) { ServerLockDownMessage::FromJson(t); }},
    };
    for (const auto& [type, decode] : kDecoders) {
        if (frame.type == type) decode(frame.payload);
    }
}

TEST(DecoderFuzz, LobbyFramesEndInJsonFieldErrorsOnly) {
    const std::vector<ServerMessage> corpus = {
        // Small on purpose: every field kind once, so that 100,000 of them parse quickly.
        ServerMessage(JoinMatchMessage::kTypeName,
                      R"({"id":"s","port":"8972","secret":"AQIDBAUGBwiA","levelProperties":{"type":"ZONE",)"
                      R"("seed1":-2147483648,"tileCount":40},"players":[{"index":1,"nickname":"Zo\u00eb"}],"myIndex":1})"),
        ServerMessage(FindMatchMessage::kTypeName, R"({"levels":["WILD_WEST"],"infoSequence":3})"),
        ServerMessage(NoMatchFoundMessage::kTypeName, "{}"),
        ServerMessage(ServerErrorMessage::kTypeName, R"({"message":"full","code":503})"),
        ServerMessage(ServerInfoMessage::kTypeName, R"({"message":"Wartung","sequence":4})"),
        ServerMessage(ServerLockDownMessage::kTypeName, R"({"level":2,"timestamp":"t"})"),
    };
    Mutator mutator(1224, {"1e400", "-1e400", "18446744073709551616", "-9223372036854775809", "0.5", "-", "null",
                           "true", "[", "]", "{", "}", ",", ":", "\"", "\\", "\"\\ud800\"", "\"\\u0000\"", "\xc3",
                           "\xff", "[[[[[[[[", "{\"a\":", "\"levelProperties\":", "\"players\":[{}]"});

    std::vector<std::string> frames;
    for (const ServerMessage& sample : corpus) frames.push_back(sample.ToJson());

    int decoded = 0;
    for (int i = 0; i < kInputs; ++i) {
        const size_t pick = mutator.Below(corpus.size());
        const ServerMessage& sample = corpus[pick];
        std::string frame;
        switch (i % 4) {
            case 0:  // the envelope's text damaged
                frame = mutator.Mutate(frames[pick]);
                break;
            case 1:  // a sound envelope around a damaged payload
                frame = Envelope(sample.type, mutator.Mutate(sample.payload));
                break;
            case 2:  // the payload's text sent on its own, or as the envelope of another type
                frame = i % 8 == 2 ? mutator.Mutate(sample.payload)
                                   : ServerMessage(corpus[mutator.Below(corpus.size())].type, sample.payload).ToJson();
                break;
            default:
                frame = mutator.RandomBytes(48);
        }
        try {
            DecodePayload(ServerMessage::FromJson(frame));
            ++decoded;
        } catch (const JsonFieldError&) {
        } catch (const std::exception& other) {
            FAIL() << "frame " << frame << " threw " << other.what();
        }
    }
    EXPECT_GT(decoded, kInputs / 20);
}

}  // namespace
