#include "RedisMatchServerDirectory.h"

#include <charconv>

#include <fmt/format.h>

#include "MatchSetupJson.h"
#include "RedisKeys.h"
#include "ServerLog.h"

namespace rampion::server {
namespace {

// A setup no match server took in this time is of no use: its players have given up.
constexpr Millis kSetupLifetime = 30 * 1000;

// KEYS: the set of match server ids. ARGV: entry key prefix, setup, setup lifetime.
// Returns {id, host, port} of the server given the match, or nil when there is none.
constexpr const char* kPlaceScript = R"(
local prefix = ARGV[1]
local best, bestLoad, bestEntry
for _, id in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  local raw = redis.call('GET', prefix .. id)
  local ok, entry = false, nil
  if raw then ok, entry = pcall(cjson.decode, raw) end
  if not ok or type(entry) ~= 'table' or type(entry.load) ~= 'number' then
    redis.call('SREM', KEYS[1], id)
  elseif best == nil or entry.load < bestLoad or (entry.load == bestLoad and id < best) then
    best, bestLoad, bestEntry = id, entry.load, entry
  end
end
if best == nil then return false end
bestEntry.load = bestLoad + 1
redis.call('SET', prefix .. best, cjson.encode(bestEntry), 'KEEPTTL')
local setups = prefix .. best .. ':setups'
redis.call('RPUSH', setups, ARGV[2])
redis.call('PEXPIRE', setups, ARGV[3])
return {best, tostring(bestEntry.host), tostring(bestEntry.port)}
)";

}  // namespace

std::optional<MatchAddress> RedisMatchServerDirectory::Place(MatchSetup setup, Millis) {
    RedisReply reply;
    try {
        reply = redis_.Command({"EVAL", kPlaceScript, "1", redis_keys::kMatchServers, redis_keys::kMatchServerPrefix,
                                MatchSetupToJson(setup), std::to_string(kSetupLifetime)});
    } catch (const RedisError&) {
        return std::nullopt;
    }
    if (reply.nil()) {
        log::Error("No match server is registered: the match cannot be placed");
        return std::nullopt;
    }
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() != 3) return std::nullopt;
    MatchAddress address;
    address.host = reply.elements[1].text;
    const std::string& port = reply.elements[2].text;
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
        log::Error(fmt::format("Match server {} is registered with a bad port", reply.elements[0].text));
        return std::nullopt;
    }
    address.port = static_cast<uint16_t>(value);
    log::Info(fmt::format("Match placed on match server {} at {}:{}", reply.elements[0].text, address.host,
                          address.port));
    return address;
}

}  // namespace rampion::server
