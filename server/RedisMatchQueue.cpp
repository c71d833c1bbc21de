#include "RedisMatchQueue.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "RedisKeys.h"
#include "ServerLog.h"

namespace rampion::server {
namespace {

// A lobby renews its presence this often, on its own steady clock: the presence expires on
// Redis's clock, so a caller's `now` (a test's, a stalled loop's) must not space the beats.
constexpr Millis kHeartbeatInterval = 500;
// A lobby whose last beat is older than this may have died: its players are left out of matches
// (a dead lobby's player must not be matched with live ones, who would race alone) but keep
// their places, so a lobby that only stalled finds them again at its next beat. The age is read
// from the presence's remaining life in Redis, not from any lobby's clock. Two missed beats.
constexpr Millis kLobbyStaleAfter = 1000;
// After this without a beat the lobby is gone and its players leave the queue.
constexpr Millis kLobbyLifetime = 2000;
// Mail nobody reads (its lobby died) does not stay.
constexpr Millis kMailLifetime = 60 * 1000;
// A player still waiting this long after the rules would have matched it or let it go was lost
// on the way (its entry dropped while this lobby stalled, a frame that never arrived): it is told
// there is no match rather than left to wait.
constexpr Millis kLostGrace = 2000;

// KEYS: queue. ARGV: now, match size, match wait, no match after, lobby key prefix, lobby
// lifetime, stale after.
// Returns {matches, lonely}: each match a list of entries in queue order, the lonely as entries.
// Mirrors Matchmaker::Advance, on the entries of lobbies that beat lately. A lobby's state is
// judged by its presence's remaining life (PTTL): gone (-2) drops its entries, a last beat older
// than `stale` leaves them out of this round.
constexpr const char* kFormScript = R"(
local queue = KEYS[1]
local now = tonumber(ARGV[1])
local size = tonumber(ARGV[2])
local wait = tonumber(ARGV[3])
local alone = tonumber(ARGV[4])
local prefix = ARGV[5]
local lifetime = tonumber(ARGV[6])
local stale = tonumber(ARGV[7])
local live, since, state = {}, {}, {}
for _, entry in ipairs(redis.call('LRANGE', queue, 0, -1)) do
  local ok, decoded = pcall(cjson.decode, entry)
  local lobby = ok and type(decoded) == 'table' and type(decoded.l) == 'string' and decoded.l or nil
  if lobby ~= nil and state[lobby] == nil then
    local left = redis.call('PTTL', prefix .. lobby)
    if left == -2 then state[lobby] = 'gone'
    elseif left >= 0 and lifetime - left > stale then state[lobby] = 'stale'
    else state[lobby] = 'live' end
  end
  if lobby == nil or state[lobby] == 'gone' or type(decoded.s) ~= 'number' then
    redis.call('LREM', queue, 1, entry)
  elseif state[lobby] == 'live' then
    table.insert(live, entry)
    table.insert(since, decoded.s)
  end
end
local matches, lonely = {}, {}
local first = 1
while #live - first + 1 >= size do
  local match = {}
  for i = first, first + size - 1 do table.insert(match, live[i]) end
  table.insert(matches, match)
  first = first + size
end
local rest = #live - first + 1
if rest >= 2 and now - since[first] >= wait then
  local match = {}
  for i = first, #live do table.insert(match, live[i]) end
  table.insert(matches, match)
  first = #live + 1
elseif rest == 1 and now - since[first] >= alone then
  table.insert(lonely, live[first])
  first = first + 1
end
for i = 1, first - 1 do redis.call('LREM', queue, 1, live[i]) end
return {matches, lonely}
)";

// KEYS: mail list. Takes every letter at once.
constexpr const char* kTakeMailScript = R"(
local letters = redis.call('LRANGE', KEYS[1], 0, -1)
redis.call('DEL', KEYS[1])
return letters
)";

}  // namespace

Millis RedisMatchQueue::WallClockOffset() {
    const Millis wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return wall - SteadyNowMs();
}

RedisMatchQueue::RedisMatchQueue(RedisConnection& redis, MatchmakingRules rules, std::string lobby,
                                 Millis sharedClockOffset)
    : redis_(redis), rules_(rules), lobby_(std::move(lobby)), offset_(sharedClockOffset) {}

void RedisMatchQueue::Heartbeat() {
    const Millis now = SteadyNowMs();
    if (beating_ && now - lastHeartbeat_ < kHeartbeatInterval) return;
    redis_.Command({"SET", redis_keys::Lobby(lobby_), "1", "PX", std::to_string(kLobbyLifetime)});
    lastHeartbeat_ = now;
    beating_ = true;
}

bool RedisMatchQueue::Enqueue(Searcher searcher) {
    if (waiting_.count(searcher.connection)) return false;
    for (const Searcher& s : unqueued_)
        if (s.connection == searcher.connection) return false;
    nlohmann::json entry;
    entry["l"] = lobby_;
    entry["c"] = searcher.connection;
    entry["s"] = searcher.since + offset_;
    entry["t"] = searcher.player.type;
    entry["o"] = searcher.player.outfit;
    entry["n"] = searcher.player.nickname;
    // Names are cleaned to valid UTF-8 already; whatever slipped through must not end the lobby.
    std::string text = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    try {
        Heartbeat();
        redis_.Command({"RPUSH", redis_keys::kQueue, text});
    } catch (const RedisError&) {
        unqueued_.push_back(std::move(searcher));
        return true;
    }
    const ConnectionId connection = searcher.connection;
    waiting_[connection] = Waiting{std::move(searcher), std::move(text)};
    return true;
}

bool RedisMatchQueue::Remove(ConnectionId connection) {
    std::erase_if(unqueued_, [&](const Searcher& s) { return s.connection == connection; });
    const auto found = waiting_.find(connection);
    if (found == waiting_.end()) return false;
    try {
        redis_.Command({"LREM", redis_keys::kQueue, "1", found->second.entry});
    } catch (const RedisError&) {
        stale_.push_back(found->second.entry);
    }
    waiting_.erase(found);
    return true;
}

void RedisMatchQueue::Forget(ConnectionId connection) { waiting_.erase(connection); }

Searcher RedisMatchQueue::Decode(const std::string& text) const {
    const auto entry = nlohmann::json::parse(text);
    Searcher searcher;
    searcher.connection = entry.at("c").get<ConnectionId>();
    searcher.lobby = entry.at("l").get<std::string>();
    searcher.since = entry.at("s").get<Millis>() - offset_;
    searcher.player.type = entry.at("t").get<std::string>();
    searcher.player.outfit = entry.at("o").get<std::string>();
    searcher.player.nickname = entry.at("n").get<std::string>();
    if (searcher.lobby == lobby_) {
        // Our own player: what we keep is what it asked with.
        if (const auto mine = waiting_.find(searcher.connection); mine != waiting_.end()) searcher = mine->second.searcher;
        searcher.lobby.clear();
    }
    return searcher;
}

MatchmakingOutcome RedisMatchQueue::Advance(Millis now) {
    MatchmakingOutcome outcome;
    for (Searcher& searcher : unqueued_) outcome.noMatchFound.push_back(std::move(searcher));
    unqueued_.clear();
    RedisReply reply;
    try {
        Heartbeat();
        while (!stale_.empty()) {
            redis_.Command({"LREM", redis_keys::kQueue, "1", stale_.back()});
            stale_.pop_back();
        }
        reply = redis_.Command({"EVAL", kFormScript, "1", redis_keys::kQueue, std::to_string(now + offset_),
                                std::to_string(std::max<size_t>(rules_.matchSize, 2)),
                                std::to_string(rules_.matchWait), std::to_string(rules_.noMatchAfter),
                                redis_keys::kLobbyPrefix, std::to_string(kLobbyLifetime),
                                std::to_string(kLobbyStaleAfter)});
    } catch (const RedisError&) {
        // Nobody can be matched now; a player who has waited as long as a lone one may is told so.
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (now - it->second.searcher.since >= rules_.noMatchAfter) {
                stale_.push_back(it->second.entry);
                outcome.noMatchFound.push_back(std::move(it->second.searcher));
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
        return outcome;
    }
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 2) return outcome;
    const auto decodeAll = [&](const RedisReply& list, std::vector<Searcher>& into) {
        for (const RedisReply& entry : list.elements) {
            try {
                Searcher searcher = Decode(entry.text);
                if (searcher.lobby.empty()) Forget(searcher.connection);
                into.push_back(std::move(searcher));
            } catch (const std::exception& error) {
                log::Error(fmt::format("A matchmaking queue entry is unreadable: {}", error.what()));
            }
        }
    };
    for (const RedisReply& match : reply.elements[0].elements) {
        std::vector<Searcher> players;
        decodeAll(match, players);
        if (players.size() >= 2) {
            outcome.matches.push_back(std::move(players));
        } else {
            for (Searcher& player : players) outcome.noMatchFound.push_back(std::move(player));
        }
    }
    decodeAll(reply.elements[1], outcome.noMatchFound);
    const Millis lostAfter = std::max(rules_.matchWait, rules_.noMatchAfter) + kLostGrace;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (now - it->second.searcher.since >= lostAfter) {
            log::Warning(fmt::format("\"{}\" was lost by the shared queue and is told there is no match",
                                     it->second.searcher.player.nickname));
            stale_.push_back(it->second.entry);
            outcome.noMatchFound.push_back(std::move(it->second.searcher));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    return outcome;
}

std::vector<Searcher> RedisMatchQueue::TakeAll() {
    std::vector<std::pair<Millis, ConnectionId>> order;
    for (const auto& [connection, waiting] : waiting_) order.emplace_back(waiting.searcher.since, connection);
    std::sort(order.begin(), order.end());
    std::vector<Searcher> taken;
    for (const auto& [since, connection] : order) {
        taken.push_back(waiting_.at(connection).searcher);
        Remove(connection);
    }
    for (Searcher& searcher : unqueued_) taken.push_back(std::move(searcher));
    unqueued_.clear();
    return taken;
}

void RedisMatchQueue::Forward(const Searcher& to, std::string frame) {
    nlohmann::json letter;
    letter["c"] = to.connection;
    letter["f"] = std::move(frame);
    const std::string key = redis_keys::LobbyMail(to.lobby);
    try {
        redis_.Command({"RPUSH", key, letter.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
        redis_.Command({"PEXPIRE", key, std::to_string(kMailLifetime)});
    } catch (const RedisError&) {
        // That player's lobby will find nothing and the player falls back on its own.
        log::Error(fmt::format("A frame for a player of lobby {} is lost", to.lobby));
    }
}

std::vector<LobbyMail> RedisMatchQueue::TakeMail() {
    std::vector<LobbyMail> mail;
    RedisReply reply;
    try {
        reply = redis_.Command({"EVAL", kTakeMailScript, "1", redis_keys::LobbyMail(lobby_)});
    } catch (const RedisError&) {
        return mail;
    }
    for (const RedisReply& element : reply.elements) {
        try {
            const auto letter = nlohmann::json::parse(element.text);
            LobbyMail item{letter.at("c").get<ConnectionId>(), letter.at("f").get<std::string>()};
            // The player was matched (or told there is none) by another lobby.
            Forget(item.connection);
            mail.push_back(std::move(item));
        } catch (const std::exception& error) {
            log::Error(fmt::format("Unreadable mail from another lobby: {}", error.what()));
        }
    }
    return mail;
}

}  // namespace rampion::server
