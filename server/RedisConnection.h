#pragma once
// One synchronous connection to Redis (hiredis), for one thread. Every command waits at most a
// short timeout; after a failure the connection stays down for a moment and commands fail at once,
// so a Redis that went away costs its callers a log line and an immediate error, not a stall on
// every call. An outage is logged when it starts and when it ends, not on every command.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ServerTime.h"

struct redisContext;

namespace rampion::server {

struct RedisAddress {
    std::string host;
    uint16_t port = 6379;
    int db = 0;

    std::string ToString() const;
};

// redis://host[:port][/db]; none (and `error` set) for anything else.
std::optional<RedisAddress> ParseRedisUrl(std::string_view url, std::string* error = nullptr);

class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RedisReply {
    enum class Kind { Nil, Integer, String, Array };
    Kind kind = Kind::Nil;
    int64_t integer = 0;
    // Bulk strings and status replies.
    std::string text;
    std::vector<RedisReply> elements;

    bool nil() const { return kind == Kind::Nil; }
};

struct RedisTimeouts {
    // Connecting, and every command that does not block on purpose.
    Millis command = 250;
    // How long the connection stays down after a failure before it is tried again.
    Millis retryAfter = 1000;
};

class RedisConnection {
public:
    // Connects on first use. `user` names who uses it in the log ("lobby", "match server").
    RedisConnection(RedisAddress address, std::string user, RedisTimeouts timeouts = {});
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Throws RedisError when Redis cannot be reached (now, or lately) or answers an error.
    // `blockMs` is for commands that wait on the server's side (BLPOP): the reply may take that
    // much longer than the usual timeout.
    RedisReply Command(const std::vector<std::string>& arguments, Millis blockMs = 0);

    const RedisAddress& address() const { return address_; }

private:
    void Connect();
    void SetTimeout(Millis ms);
    [[noreturn]] void Fail(const std::string& what);

    RedisAddress address_;
    std::string user_;
    RedisTimeouts timeouts_;
    redisContext* context_ = nullptr;
    Millis retryAt_ = 0;
    bool down_ = false;
    Millis timeoutSet_ = 0;
};

}  // namespace rampion::server
