// The lobby server's handling of what clients send: the anonymous login's body (an
// AnonymousRequest), the Authorization header of the WebSocket upgrade (the token check) and the
// frames of a session. The input is those parts, split at zero bytes: the login body, the header,
// then the frames. Whatever the lobby answers must be readable by the game: every frame it sends
// is read back with the client's own readers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "CleanText.h"
#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "Lobby.h"
#include "LobbyRoundTrip.h"
#include "ServerLog.h"
#include "TrackRun.h"

namespace {

using namespace rampion;
using namespace rampion::server;

class CollectingHost final : public MatchHost {
public:
    void CreateMatch(MatchSetup setup, Millis) override { setups.push_back(std::move(setup)); }
    std::vector<MatchSetup> setups;
};

std::vector<std::string_view> Parts(const uint8_t* data, size_t size) {
    std::vector<std::string_view> parts;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    while (parts.size() < 64) {
        const size_t zero = all.find('\0', from);
        parts.push_back(all.substr(from, zero == std::string_view::npos ? std::string_view::npos : zero - from));
        if (zero == std::string_view::npos) break;
        from = zero + 1;
    }
    return parts;
}

// A frame the lobby sent, read as the game reads it.
void CheckSentFrame(const std::string& text) {
    ServerMessage frame;
    try {
        frame = ServerMessage::FromJson(text);
    } catch (const JsonFieldError&) {
        rr_fuzz::Fail(__FILE__, __LINE__, "the lobby sent a frame the game cannot read: " + text);
    }
    bool read = false;
    if (frame.type == JoinMatchMessage::kTypeName) read = rr_fuzz::FuzzLobbyMessage<JoinMatchMessage>(frame.payload);
    if (frame.type == NoMatchFoundMessage::kTypeName) read = rr_fuzz::FuzzLobbyMessage<NoMatchFoundMessage>(frame.payload);
    if (frame.type == ServerErrorMessage::kTypeName) read = rr_fuzz::FuzzLobbyMessage<ServerErrorMessage>(frame.payload);
    if (frame.type == ServerInfoMessage::kTypeName) read = rr_fuzz::FuzzLobbyMessage<ServerInfoMessage>(frame.payload);
    if (frame.type == ServerLockDownMessage::kTypeName)
        read = rr_fuzz::FuzzLobbyMessage<ServerLockDownMessage>(frame.payload);
    FUZZ_CHECK(read, "the lobby sent a message the game cannot read: " + text);
}

std::string TokenOf(const LoginReply& reply) {
    FUZZ_CHECK(reply.status == 200 || reply.status == 400, "a login answered with " + std::to_string(reply.status));
    if (reply.status != 200) return {};
    const auto body = nlohmann::json::parse(reply.body);
    FUZZ_CHECK(body.is_object() && body.contains("token") && body["token"].is_string(), "a login without a token");
    return body["token"].get<std::string>();
}

}  // namespace

RR_FUZZ_TARGET(server_lobby) {
    log::SetStdoutEnabled(false);
    rr_fuzz::QuietLog();
    const std::vector<std::string_view> parts = Parts(data, size);

    ServerMetrics metrics;
    RejectLog rejects(metrics);
    auto random = MakeSeededRandom(20261224);
    CollectingHost host;
    LobbyConfig config;
    config.matchmaking.matchSize = 2;
    Lobby lobby(config, *random, host, metrics, rejects);
    Millis now = 1000;

    // The login of the input's body; a token it gets opens a session like any other.
    const std::string token = TokenOf(lobby.Login(parts[0], "203.0.113.1", now));
    if (!token.empty()) {
        const auto holder = lobby.Authorize("Bearer " + token, "203.0.113.1", now);
        FUZZ_CHECK(holder.has_value(), "a token just issued is refused");
        FUZZ_CHECK(holder->nickname == CleanNickname(holder->nickname), "a nickname kept uncleaned");
    }

    // The input's header is accepted only with a token the lobby issued.
    const std::string partner = TokenOf(lobby.Login(R"({"nickname":"Partner"})", "203.0.113.2", now));
    if (parts.size() > 1) {
        const auto holder = lobby.Authorize(parts[1], "203.0.113.3", now);
        if (holder) {
            const bool issued = (!token.empty() && parts[1].find(token) != std::string_view::npos) ||
                                parts[1].find(partner) != std::string_view::npos;
            FUZZ_CHECK(issued, "a header without an issued token was accepted: " + std::string(parts[1]));
        }
    }

    // A session that sends the input's frames, and a partner looking for a match, so that the
    // input's requests can end in an assignment.
    std::vector<std::string> sent;
    const auto send = [&sent](std::string text) { sent.push_back(std::move(text)); };
    const auto player = lobby.Authorize("Bearer " + partner, "203.0.113.2", now);
    FUZZ_CHECK(player.has_value(), "the partner's token is refused");
    const ConnectionId session = lobby.Connect(*player, "203.0.113.4", send);
    const ConnectionId other = lobby.Connect(*player, "203.0.113.2", send);
    lobby.OnFrame(other,
                  ServerMessage(FindMatchMessage(RR_VERSION, "English", "WILD_WEST", "PINN", "Outfit 2", 0)).ToJson(),
                  now);
    for (size_t i = 2; i < parts.size(); ++i) {
        lobby.OnFrame(session, parts[i], now);
        now += 700;
        lobby.Advance(now);
    }
    now += 10000;
    lobby.Advance(now);
    lobby.Disconnect(session);
    lobby.Disconnect(other);

    for (const std::string& frame : sent) CheckSentFrame(frame);
    for (const MatchSetup& setup : host.setups) {
        for (size_t i = 0; i < setup.runners.size(); ++i)
            FUZZ_CHECK(setup.runners[i].player.index == static_cast<int32_t>(i), "runners out of match-index order");
    }
    return 0;
}
