#pragma once
// Bytes written as hex text, and a few race-protocol records that exercise every field, shared by
// the protocol tests.
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/net/ProtocolCodec.h"

namespace protocol_samples {

using rampion::Bytes;

// "10 00 18" or "100018": spaces are for the reader.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hex: " + std::string(text));
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd hex: " + std::string(text));
    return bytes;
}

inline std::string ToHex(const Bytes& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline rampion::Event MakeEvent(rampion::PlayerEventType type, int32_t stamp, Bytes payload = {}) {
    rampion::Event event;
    event.Type = type;
    event.Position = rampion::Vector3(-1.5f, 0.25f, 812.75f);
    event.Duration = stamp;
    if (!payload.empty()) event.Payload = std::move(payload);
    return event;
}

// What a client sends in a busy moment: four pending events, one of each payload shape.
inline rampion::PlayerMessage BusyPlayerMessage() {
    using rampion::PlayerEventType;
    return rampion::PlayerMessage(
        1234, 0, rampion::Vector3(1.5f, 0.0f, 812.75f), rampion::Vector3(-0.75f, 0.0f, 0.0f),
        {MakeEvent(PlayerEventType::Jump, 41000), MakeEvent(PlayerEventType::Stumble, 41250, Hex("ff ff ff ff")),
         MakeEvent(PlayerEventType::Punch, 41500, Hex("01")), MakeEvent(PlayerEventType::Speed, 41700)});
}

// A running four-runner race; the third runner reports a hit and a stumble over obstacle 300.
inline rampion::WorldUpdate FourRunnerWorldUpdate() {
    using rampion::PlayerEventType;
    rampion::WorldUpdate update;
    update.Tick = 1027;
    update.Duration = 41080;
    update.PlayerIndex = 0;
    for (int32_t index = 0; index < 4; ++index) {
        rampion::PlayerUpdate player;
        player.Index = index;
        player.Position = rampion::Vector3(-1.5f + static_cast<float>(index), 0.0f, 800.0f + 3.25f * static_cast<float>(index));
        player.Direction = rampion::Vector3(0.0f, 0.0f, 21.5f);
        if (index == 2) {
            player.Events.push_back(MakeEvent(PlayerEventType::Hit, 40960, Hex("03")));
            player.Events.push_back(MakeEvent(PlayerEventType::Stumble, 41040, Hex("2c 01 00 00")));
        }
        update.Players.push_back(player);
    }
    return update;
}

// A key of 1 to 255 bytes, as a secret gives it; shorter than most payloads, so it repeats.
inline Bytes SampleKey() { return Hex("5a c3 17 f0 88 01 9e 42 7d"); }

}  // namespace protocol_samples
