#include "game/match/MatchRequestFlow.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/SeededRandom.h"

namespace rampion {
namespace {

// The level every request names; the level actually raced is the one the assignment names.
constexpr const char* kRequestedLevel = "Wildwest";
constexpr size_t kSecretSize = 9;
constexpr size_t kFallbackKeyLength = 128;

// Strict Base64: whole groups of four, at most two '=' at the end. None for anything else.
std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::vector<uint8_t>();
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

int32_t LittleEndianInt32(const std::vector<uint8_t>& bytes, size_t offset) {
    const uint32_t value = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                           static_cast<uint32_t>(bytes[offset + 3]) << 24;
    return static_cast<int32_t>(value);
}

}  // namespace

std::vector<uint8_t> DeriveMatchKey(const std::string& secret, const std::function<int32_t()>& fallbackSeed) {
    const std::optional<std::vector<uint8_t>> bytes = DecodeBase64(secret);
    int32_t seed1 = 0;
    int32_t seed2 = 0;
    size_t length = 0;
    const bool nineBytes = bytes && bytes->size() == kSecretSize;
    if (nineBytes && (*bytes)[8] != 0) {
        seed1 = LittleEndianInt32(*bytes, 0);
        seed2 = LittleEndianInt32(*bytes, 4);
        length = (*bytes)[8];
    } else {
        // A key of length 0 would scramble nothing and send every race in the clear: as broken
        // as a secret of the wrong size.
        engine::log::Error(nineBytes ? "secret with a key length of 1 to 255 expected!"
                                     : "secret with 9 bytes expected!");
        seed1 = fallbackSeed();
        seed2 = fallbackSeed();
        length = kFallbackKeyLength;
    }
    Random1 generator(seed1, seed2);
    std::vector<uint8_t> key(length);
    for (uint8_t& byte : key) byte = static_cast<uint8_t>(generator.Next(256));
    return key;
}

void MatchRequestFlow::SetMultiPlayer(bool multiPlayer, const ServerSwitch& serverSwitch) {
    multiPlayer_ = multiPlayer;
    if (serverSwitch) serverSwitch(multiPlayer);
}

void MatchRequestFlow::SwitchToSinglePlayer() {
    NotificationCenter::Publish(SwitchToSinglePlayerEvent());
    // Held here as well: a listener may send a new request while this one is delivered.
    if (const std::shared_ptr<const SendMessageEvent> request = sendMessageEvent_)
        NotificationCenter::Publish(*request);
}

void MatchRequestFlow::RequestMatch(const std::string& playerName, const std::string& outfitName) const {
    NotificationCenter::Publish(
        FindMatchEvent(LevelType::GetServerType(kRequestedLevel), PlayerType::GetServerType(playerName), outfitName));
}

void MatchRequestFlow::OnFindMatch(const FindMatchEvent& message, bool tutorial, int32_t infoSequence,
                                   const ServerSwitch& serverSwitch) {
    requestOutstanding_ = true;
    SetMultiPlayer(!tutorial, serverSwitch);
    auto request = std::make_shared<const FindMatchMessage>(engine::Platform::Version(),
                                                            engine::Platform::SystemLanguage(), message.Level,
                                                            message.PlayerType, message.PlayerOutfit, infoSequence);
    const auto send = std::make_shared<const SendMessageEvent>(std::move(request));
    sendMessageEvent_ = send;
    NotificationCenter::Publish(*send);
}

void MatchRequestFlow::OnWebSocketError() {
    engine::log::Error("OnWebSocketError");
    if (requestOutstanding_) SwitchToSinglePlayer();
}

std::optional<MatchRequestFlow::Accepted> MatchRequestFlow::Accept(const JoinMatchEvent& message,
                                                                   const std::function<int32_t()>& fallbackSeed) const {
    if (!requestOutstanding_ || message.Message == nullptr) return std::nullopt;
    // The published assignment is shared and immutable; the controller keeps its own copy, whose
    // names it turns into the client's form for everyone who reads it from now on.
    Accepted accepted;
    accepted.assignment = std::make_shared<JoinMatchMessage>(*message.Message);
    JoinMatchMessage& assignment = *accepted.assignment;
    if (!assignment.levelProperties) return accepted;
    assignment.levelProperties->type = LevelType::GetClientType(assignment.levelProperties->type);
    for (PlayerProperties& player : assignment.players) player.type = PlayerType::GetClientType(player.type);
    accepted.key = DeriveMatchKey(assignment.secret, fallbackSeed);
    return accepted;
}

}  // namespace rampion
