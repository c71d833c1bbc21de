/*
 * Turns logins, search requests and the passing of time into tokens, queue entries and matches. A
 * login yields a token, Authorize checks that token, Connect opens a session for its holder, and a
 * frame on the session puts the player into the queue. Advance then takes formed matches out of
 * the queue, places each on a match server and sends its players their assignments. Replies leave
 * through the send function given to Connect or, for a player of another lobby, through the queue.
 * The session limit is checked in Authorize and not in Connect, so Authorize has to come first.
 */
#include "Lobby.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "CleanText.h"
#include "ClientVersion.h"
#include "MatchKey.h"
#include "Matchmaker.h"
#include "ServerLog.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"

namespace rampion::server {
namespace {

constexpr size_t kOutfitMaxCharacters = 32;
constexpr const char* kDefaultOutfit = "Outfit 1";
constexpr uint32_t kLevelCount = 5;
// Key lengths the clients are given: long enough to hide the payloads' structure, and at most the
// 128 bytes a client falls back to.
constexpr uint32_t kMinKeyLength = 32;
constexpr uint32_t kMaxKeyLength = 128;
constexpr Millis kPruneInterval = 60 * 1000;

// The result is a view into the caller's text and lives only as long as that does. Text of nothing
// but blanks gives an empty view.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A seed or key seed as the clients draw them: a non-negative 31-bit value.
int32_t DrawSeed(RandomSource& random) { return static_cast<int32_t>(random.NextUint32() & 0x7fffffffu); }

}  // namespace

// The config is copied into the other constructor, not moved: the backends read it in the same
// argument list, whose order of evaluation is unspecified, so a move could empty publicHost before
// it is read.
Lobby::Lobby(LobbyConfig config, RandomSource& random, MatchHost& matchHost, ServerMetrics& metrics,
             RejectLog& rejects, Notices notices)
    : Lobby(config, random,
            LobbyBackends{std::make_unique<MemoryTokenStore>(random, config.tokenLifetime),
                          std::make_unique<Matchmaker>(config.matchmaking),
                          std::make_unique<LocalMatchServer>(matchHost, MatchAddress{config.publicHost, config.matchPort})},
            metrics, rejects, std::move(notices)) {}

// All three backends must be set, as they are used later without a check for null. The random
// source, metrics and reject log are kept as references and must outlive the lobby.
Lobby::Lobby(LobbyConfig config, RandomSource& random, LobbyBackends backends, ServerMetrics& metrics,
             RejectLog& rejects, Notices notices)
    : config_(std::move(config)),
      random_(random),
      metrics_(metrics),
      rejects_(rejects),
      notices_(std::move(notices)),
      tokens_(std::move(backends.tokens)),
      queue_(std::move(backends.queue)),
      matchServers_(std::move(backends.matchServers)) {}

// A bucket of login credits for each source: time refills it up to loginBurst, and each admitted
// login takes one. At 2 logins a second and a burst of 60, sixty logins at once pass, the next is
// refused, and half a second later one more passes.
bool Lobby::AdmitLogin(std::string_view source, Millis now) {
    if (config_.loginsPerSecond <= 0.0) return true;
    // A source seen for the first time starts with a full bucket; for a known one try_emplace
    // leaves the stored bucket as it is.
    auto [it, inserted] = loginBuckets_.try_emplace(std::string(source), LoginBucket{config_.loginBurst, now});
    LoginBucket& bucket = it->second;
    bucket.tokens = std::min(config_.loginBurst,
                             bucket.tokens + static_cast<double>(now - bucket.at) * config_.loginsPerSecond / 1000.0);
    // Moved forward on a refusal too, since the time up to now has already been paid into the
    // bucket and must not count twice.
    bucket.at = now;
    // The fraction stays in the bucket, so refused attempts do not slow the refill: 0.9 refused
    // now is 1.0 after another 50 ms at 2 a second.
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

// The rate limit comes before the parsing, so a flood of logins costs neither JSON work nor
// tokens.
LoginReply Lobby::Login(std::string_view body, std::string_view source, Millis now) {
    if (!AdmitLogin(source, now)) {
        rejects_.Reject(RejectReason::LoginRateLimited, source, "more logins than players behind one address make");
        // Time for one whole credit, rounded up to seconds: 2 logins a second gives 1, 0.25 gives
        // 4. The floor of 0.001 keeps the answer at 1000 seconds or less.
        const int wait = static_cast<int>(std::ceil(1.0 / std::max(config_.loginsPerSecond, 0.001)));
        return {429, R"({"error":"too many logins, please try again later"})", wait};
    }
    std::string nickname;
    // Broken JSON, a body that is no object and a nickname that is no string all end in the same
    // 400. A missing nickname is allowed and goes on as an empty one.
    try {
        const auto request = nlohmann::json::parse(body);
        if (!request.is_object()) throw std::runtime_error("the body is not a JSON object");
        if (const auto found = request.find("nickname"); found != request.end()) {
            if (!found->is_string()) throw std::runtime_error("nickname is not a string");
            nickname = found->get<std::string>();
        }
    } catch (const std::exception& error) {
        rejects_.Reject(RejectReason::MalformedLogin, source, error.what());
        return {400, R"({"error":"expected an AnonymousRequest"})"};
    }
    const std::string cleaned = CleanNickname(nickname);
    const auto token = tokens_->Issue(cleaned, now);
    if (!token) {
        log::Error(fmt::format("Login of \"{}\" from {} refused: no token can be stored now", cleaned, source));
        return {503, R"({"error":"logins are unavailable, please try again later"})", 1};
    }
    nlohmann::ordered_json reply;
    reply["token"] = *token;
    // Counted, not logged: a line each would cost more than the login.
    metrics_.logins.fetch_add(1);
    return {200, reply.dump()};
}

// Splits the header at its first space into scheme and token, looks the token up, then checks how
// many sessions it already holds.
std::optional<TokenHolder> Lobby::Authorize(std::string_view authorizationHeader, std::string_view source,
                                            Millis now, AdmitRefusal* refusal) {
    AdmitRefusal ignored;
    AdmitRefusal& why = refusal ? *refusal : ignored;
    // Set before any check, so the plain returns below already carry the right reason; only the
    // other outcomes overwrite it.
    why = AdmitRefusal::BadToken;
    const std::string_view header = TrimSpaces(authorizationHeader);
    const size_t space = header.find(' ');
    // The scheme matches in any case, so "bearer abc" passes. A lone "Bearer " is trimmed to a
    // word without a space and is refused here.
    if (header.empty() || space == std::string_view::npos || !EqualsIgnoringCase(header.substr(0, space), "Bearer")) {
        rejects_.Reject(RejectReason::BadToken, source, "no bearer token");
        return std::nullopt;
    }
    const std::string_view token = TrimSpaces(header.substr(space + 1));
    bool unavailable = false;
    auto holder = tokens_->Find(token, now, &unavailable);
    if (!holder) {
        if (unavailable) {
            // Not the token's fault: the client is asked to come back, not to log in again.
            why = AdmitRefusal::Unavailable;
            return std::nullopt;
        }
        rejects_.Reject(RejectReason::BadToken, source, "unknown or expired token");
        return std::nullopt;
    }
    // Connect counts the session under this token, so it has to travel with the holder.
    holder->token = std::string(token);
    // Compares with the count that Connect raises and Disconnect lowers: with sessionsPerToken at
    // 2, a token with two open sessions is refused a third.
    if (const auto found = sessionsByToken_.find(holder->token);
        found != sessionsByToken_.end() && found->second >= config_.sessionsPerToken) {
        rejects_.Reject(RejectReason::TooManySessions, source, "a token with all its lobby sessions open");
        why = AdmitRefusal::TooManySessions;
        return std::nullopt;
    }
    why = AdmitRefusal::None;
    return holder;
}

// Ids count up from 1 and are not reused, so a late message to a closed session cannot reach a
// newer one.
ConnectionId Lobby::Connect(const TokenHolder& holder, std::string source, SendFunction send) {
    const ConnectionId id = nextConnection_++;
    connections_[id] = Connection{std::move(source), holder.nickname, std::move(send), holder.token};
    // A holder without a token is not counted; Disconnect makes the same exception, which keeps
    // the counts balanced.
    if (!holder.token.empty()) ++sessionsByToken_[holder.token];
    UpdateGauges();
    return id;
}

// Takes the player out of the queue, gives back the token's session and forgets the connection.
// The token is read from the connection, so the count must go down before the erase.
void Lobby::Disconnect(ConnectionId connection) {
    queue_->Remove(connection);
    if (const auto found = connections_.find(connection); found != connections_.end() && !found->second.token.empty()) {
        // An entry that reaches zero is erased, so the map holds only tokens with open sessions.
        if (const auto held = sessionsByToken_.find(found->second.token);
            held != sessionsByToken_.end() && --held->second <= 0)
            sessionsByToken_.erase(held);
    }
    connections_.erase(connection);
    UpdateGauges();
}

void Lobby::Send(ConnectionId connection, const LobbyMessage& message) { SendText(connection, ServerMessage(message).ToJson()); }

// Text for a connection that has gone is dropped silently, since a player may leave between being
// matched and being told.
void Lobby::SendText(ConnectionId connection, std::string text) {
    const auto found = connections_.find(connection);
    if (found == connections_.end() || !found->second.send) return;
    found->second.send(std::move(text));
}

void Lobby::Send(const Searcher& to, const LobbyMessage& message) {
    if (to.lobby.empty()) {
        Send(to.connection, message);
    } else {
        queue_->Forward(to, ServerMessage(message).ToJson());
    }
}

void Lobby::TellNoMatch(const Searcher& to) {
    metrics_.noMatchFound.fetch_add(1);
    Send(to, NoMatchFoundMessage());
}

// Parses in two steps, the envelope first and then the payload its type names; FindMatchMessage is
// the only type taken.
bool Lobby::OnFrame(ConnectionId connection, std::string_view text, Millis now) {
    const auto found = connections_.find(connection);
    if (found == connections_.end()) return false;
    Connection& state = found->second;
    ServerMessage envelope;
    try {
        envelope = ServerMessage::FromJson(text);
    } catch (const std::exception& error) {
        rejects_.Reject(RejectReason::MalformedFrame, state.source, error.what());
        return false;
    }
    if (envelope.type != FindMatchMessage::kTypeName) {
        rejects_.Reject(RejectReason::UnknownMessage, state.source,
                        fmt::format("message type \"{}\"", CleanText(envelope.type, 40)));
        return false;
    }
    FindMatchMessage request;
    try {
        request = FindMatchMessage::FromJson(envelope.payload);
    } catch (const std::exception& error) {
        rejects_.Reject(RejectReason::MalformedFrame, state.source, error.what());
        return false;
    }
    // The frame counts as accepted even if the player is then told to update or that the lobby is
    // locked down.
    OnFindMatch(connection, state, request, now);
    return true;
}

ServerLockDownMessage Lobby::LockDownMessage() const {
    ServerLockDownMessage message;
    message.message = "The races are closed for maintenance. Please try again later.";
    message.level = config_.lockdownLevel;
    message.timestamp = UtcTimestamp();
    return message;
}

// The order decides what a client hears: an outdated one gets only the error, while a current one
// gets its notices even during a lock-down, and is queued only when there is none.
void Lobby::OnFindMatch(ConnectionId connection, Connection& state, const FindMatchMessage& request, Millis now) {
    if (IsOutdatedVersion(request.version, config_.minimumVersion)) {
        rejects_.Reject(RejectReason::OutdatedVersion, state.source,
                        fmt::format("version \"{}\"", CleanText(request.version, 40)));
        ServerErrorMessage error;
        error.message = fmt::format("Please update the game: version {} or newer is needed.", config_.minimumVersion);
        error.code = kOutdatedVersionCode;
        error.timestamp = UtcTimestamp();
        error.id = std::to_string(connection);
        Send(connection, error);
        return;
    }
    for (const ServerInfoMessage& notice : notices_.After(request.infoSequence)) Send(connection, notice);
    if (config_.lockdownLevel > 0) {
        Send(connection, LockDownMessage());
        return;
    }
    Searcher searcher;
    searcher.connection = connection;
    // Unknown characters become the first one, as every client would show them.
    searcher.player.type = PlayerType::GetServerType(PlayerType::GetClientType(request.playerType));
    searcher.player.outfit = CleanText(request.playerOutfit, kOutfitMaxCharacters);
    if (searcher.player.outfit.empty()) searcher.player.outfit = kDefaultOutfit;
    // The name comes from the login behind the connection, not from the request.
    searcher.player.nickname = state.nickname;
    searcher.since = now;
    if (queue_->Enqueue(std::move(searcher)))
        log::Info(fmt::format("\"{}\" from {} looks for a match", state.nickname, state.source));
    UpdateGauges();
}

// Expects the same clock as Login, Connect's callers and OnFrame, since it compares now with times
// they stored.
void Lobby::Advance(Millis now) {
    if (now - lastPrune_ >= kPruneInterval) {
        tokens_->Prune(now);
        lastPrune_ = now;
        // A full bucket is the same as none.
        if (config_.loginsPerSecond > 0.0) std::erase_if(loginBuckets_, [&](const auto& item) {
            // At 2 logins a second and a burst of 60, a bucket left at 50 goes after 5 seconds: 50
            // + 5000 * 2 / 1000 = 60.
            return item.second.tokens + static_cast<double>(now - item.second.at) * config_.loginsPerSecond / 1000.0 >=
                   config_.loginBurst;
        });
    }
    for (LobbyMail& mail : queue_->TakeMail()) SendText(mail.connection, std::move(mail.frame));
    MatchmakingOutcome outcome = queue_->Advance(now);
    for (const Searcher& searcher : outcome.noMatchFound) TellNoMatch(searcher);
    for (auto& players : outcome.matches) StartMatch(std::move(players), now);
    UpdateGauges();
}

// Draws the track, the secret and the runner ids, places the match, and only then tells the
// players, because host and port come from the placement.
void Lobby::StartMatch(std::vector<Searcher> players, Millis now) {
    MatchSetup setup;
    setup.updateIntervalMs = config_.updateIntervalMs;
    setup.level.type = LevelType::GetServerType(LevelType::GetClientTypeByIndex(static_cast<int>(random_.Below(kLevelCount))));
    setup.level.seed1 = DrawSeed(random_);
    setup.level.seed2 = DrawSeed(random_);
    setup.level.obstacleProbability = config_.obstacleProbability;
    setup.level.collectibleProbability = config_.collectibleProbability;
    setup.level.tileCount = config_.tileCount;
    setup.level.maxHeightLevel = config_.maxHeightLevel;
    // The + 1 makes the longest length possible too: 97 lengths, from 32 to 128, all of which fit
    // a uint8_t.
    const auto keyLength = static_cast<uint8_t>(kMinKeyLength + random_.Below(kMaxKeyLength - kMinKeyLength + 1));
    setup.secret = MakeSecret(DrawSeed(random_), DrawSeed(random_), keyLength);
    // Player i becomes runner i with index i; the assignments at the end rely on this shared
    // order.
    for (size_t i = 0; i < players.size(); ++i) {
        MatchRunner runner;
        runner.id = random_.Hex(16);
        runner.player = players[i].player;
        runner.player.index = static_cast<int32_t>(i);
        setup.runners.push_back(std::move(runner));
    }

    JoinMatchMessage assignment;
    assignment.secret = EncodeBase64(setup.secret);
    assignment.levelProperties = setup.level;
    // The runner ids are left out of this common list; each goes only into its own player's
    // assignment.
    for (const auto& runner : setup.runners) assignment.players.push_back(runner.player);
    assignment.updateInterval = config_.updateIntervalMs;

    log::Info(fmt::format("Match of {} runners on {} (seeds {} {})", setup.runners.size(), setup.level.type,
                          setup.level.seed1, setup.level.seed2));
    // Copied because setup is moved into Place, while the ids are still needed afterwards.
    const std::vector<MatchRunner> runners = setup.runners;
    const auto server = matchServers_->Place(std::move(setup), now);
    if (!server) {
        // Better told at once than left to the client's own time-out.
        for (const Searcher& player : players) TellNoMatch(player);
        return;
    }
    metrics_.matchesStarted.fetch_add(1);
    assignment.host = server->host;
    assignment.port = std::to_string(server->port);
    // One message is reused for all, with only id and myIndex changed before each send.
    for (size_t i = 0; i < players.size(); ++i) {
        assignment.id = runners[i].id;
        assignment.myIndex = static_cast<int32_t>(i);
        Send(players[i], assignment);
    }
}

void Lobby::SetLockDown(int32_t level) {
    // Stored before the message is built, as LockDownMessage reads the level from the config.
    config_.lockdownLevel = level;
    if (level <= 0) return;
    log::Warning(fmt::format("Lock-down at level {}", level));
    const ServerLockDownMessage message = LockDownMessage();
    for (const Searcher& searcher : queue_->TakeAll()) Send(searcher.connection, message);
    UpdateGauges();
}

// Stores whole values rather than differences, so it must run after each change to the connections
// or the queue, and an extra call does no harm.
void Lobby::UpdateGauges() {
    metrics_.lobbyConnections.store(static_cast<int64_t>(connections_.size()));
    metrics_.searching.store(static_cast<int64_t>(queue_->waiting()));
}

}  // namespace rampion::server
