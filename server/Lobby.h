#pragma once
// The lobby: anonymous logins, the WebSocket sessions of players looking for a match, and the
// messages they are sent (notices, errors, lock-downs, no match found, their match assignment).
//
// No sockets here: the HTTP and WebSocket layer hands in request bodies, frames and the time, and
// gets the texts to send back through each connection's send function. Everything runs on one
// thread (the server's I/O thread, or a test's).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "MatchQueue.h"
#include "MatchServerDirectory.h"
#include "MatchSetup.h"
#include "Notices.h"
#include "RandomSource.h"
#include "RejectLog.h"
#include "ServerMetrics.h"
#include "ServerTime.h"
#include "TokenStore.h"
#include "shared/net/LobbyMessages.h"

namespace rampion::server {

struct LobbyConfig {
    MatchmakingRules matchmaking;
    // Written into every assignment: where the clients find the match server.
    std::string publicHost = "127.0.0.1";
    uint16_t matchPort = 8972;
    int32_t updateIntervalMs = 50;
    // Clients older than this are told to update instead of being matched.
    std::string minimumVersion = "0.0.0";
    // Above 0 the lobby matches nobody and tells every searching player so.
    int32_t lockdownLevel = 0;
    Millis tokenLifetime = 60 * 60 * 1000;
    // Logins one address may make a second, and the burst it may save up; 0: no limit. A player
    // logs in once a session, a household behind one router a few times.
    double loginsPerSecond = 0.0;
    double loginBurst = 60.0;
    // Lobby sessions one token may hold at once: a client that reconnects before the server has
    // noticed its old session gone needs a second.
    int sessionsPerToken = 2;
    // The track parameters of every match, the game's own defaults.
    int32_t tileCount = 80;
    int32_t maxHeightLevel = 50;
    int32_t obstacleProbability = 70;
    int32_t collectibleProbability = 70;
};

// What a lobby keeps its state in, when it shares it with other lobbies.
struct LobbyBackends {
    std::unique_ptr<TokenStore> tokens;
    std::unique_ptr<MatchQueue> queue;
    std::unique_ptr<MatchServerDirectory> matchServers;
};

struct LoginReply {
    int status = 200;
    std::string body;
    // For 429 and 503: seconds until it is worth trying again.
    int retryAfterS = 0;
};

// Why an upgrade's token was not admitted.
enum class AdmitRefusal { None, BadToken, TooManySessions, Unavailable };

class Lobby {
public:
    using SendFunction = std::function<void(std::string frameText)>;

    // The error code of a ServerErrorMessage for a client that must be updated.
    static constexpr int32_t kOutdatedVersionCode = 426;

    // Everything in this process: the match server `matchHost`, found at config.publicHost and
    // config.matchPort.
    Lobby(LobbyConfig config, RandomSource& random, MatchHost& matchHost, ServerMetrics& metrics,
          RejectLog& rejects, Notices notices = {});
    Lobby(LobbyConfig config, RandomSource& random, LobbyBackends backends, ServerMetrics& metrics,
          RejectLog& rejects, Notices notices = {});

    // POST /id/anonymous: the body is an AnonymousRequest; the reply an AuthToken or an error.
    LoginReply Login(std::string_view body, std::string_view source, Millis now);
    // The holder of the bearer token in an Authorization header, or none (then counted and
    // logged, without the token).
    // `refusal`, when given, says why there is none.
    std::optional<TokenHolder> Authorize(std::string_view authorizationHeader, std::string_view source, Millis now,
                                         AdmitRefusal* refusal = nullptr);

    ConnectionId Connect(const TokenHolder& holder, std::string source, SendFunction send);
    // False when the frame was turned away (counted and logged).
    bool OnFrame(ConnectionId connection, std::string_view text, Millis now);
    void Disconnect(ConnectionId connection);

    // Forms matches and answers players that waited too long.
    void Advance(Millis now);
    // From now on the lobby is locked down at `level` (0 opens it again); searching players are
    // told and leave the queue.
    void SetLockDown(int32_t level);

    // Whether the lobby can serve: it can reach the store of its tokens.
    bool Healthy() { return tokens_->Healthy(); }

    size_t connections() const { return connections_.size(); }
    size_t searching() const { return queue_->waiting(); }
    const LobbyConfig& config() const { return config_; }

private:
    struct Connection {
        std::string source;
        std::string nickname;
        SendFunction send;
        std::string token;
    };
    struct LoginBucket {
        double tokens = 0.0;
        Millis at = 0;
    };

    bool AdmitLogin(std::string_view source, Millis now);

    void Send(ConnectionId connection, const LobbyMessage& message);
    void SendText(ConnectionId connection, std::string text);
    // To a player of this lobby or, through the queue, of another.
    void Send(const Searcher& to, const LobbyMessage& message);
    void TellNoMatch(const Searcher& to);
    void OnFindMatch(ConnectionId connection, Connection& state, const FindMatchMessage& request, Millis now);
    void StartMatch(std::vector<Searcher> players, Millis now);
    ServerLockDownMessage LockDownMessage() const;
    void UpdateGauges();

    LobbyConfig config_;
    RandomSource& random_;
    ServerMetrics& metrics_;
    RejectLog& rejects_;
    Notices notices_;
    std::unique_ptr<TokenStore> tokens_;
    std::unique_ptr<MatchQueue> queue_;
    std::unique_ptr<MatchServerDirectory> matchServers_;
    std::map<ConnectionId, Connection> connections_;
    ConnectionId nextConnection_ = 1;
    Millis lastPrune_ = 0;
    std::unordered_map<std::string, LoginBucket> loginBuckets_;
    std::unordered_map<std::string, int> sessionsByToken_;
};

}  // namespace rampion::server
