/*
 * Parses Redis URLs and runs commands over one hiredis connection opened on demand. Command
 * connects if there is no context, sets the socket timeout, sends the arguments and returns a copy
 * of the reply. A failed connect, a refused SELECT or a missing reply goes through Fail, which
 * frees the context, starts the pause before the next attempt and throws RedisError. An error
 * reply to a command throws too, but keeps the connection open.
 */
#include "RedisConnection.h"

#include <charconv>
#include <sys/time.h>

#include <hiredis/hiredis.h>
#include <fmt/format.h>

#include "ServerLog.h"

namespace rampion::server {
namespace {

timeval ToTimeval(Millis ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return tv;
}

// Recurses into arrays, so the copy owns its whole tree and the hiredis reply can be freed right
// after. Text is taken by length, not up to a NUL, which keeps binary payloads whole.
RedisReply Copy(const redisReply& reply) {
    RedisReply copy;
    switch (reply.type) {
        case REDIS_REPLY_INTEGER:
            copy.kind = RedisReply::Kind::Integer;
            copy.integer = reply.integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            copy.kind = RedisReply::Kind::String;
            copy.text.assign(reply.str, static_cast<size_t>(reply.len));
            break;
        case REDIS_REPLY_ARRAY:
            copy.kind = RedisReply::Kind::Array;
            for (size_t i = 0; i < reply.elements; ++i) copy.elements.push_back(Copy(*reply.element[i]));
            break;
        default: break;  // nil
    }
    return copy;
}

// Succeeds when the whole text is one number that fits T: "6379x" stops early at the x, while
// empty text and an overflow report an error, so all three give false.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string RedisAddress::ToString() const { return fmt::format("redis://{}:{}/{}", host, port, db); }

std::optional<RedisAddress> ParseRedisUrl(std::string_view url, std::string* error) {
    const auto fail = [&](std::string why) -> std::optional<RedisAddress> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    constexpr std::string_view kScheme = "redis://";
    if (url.substr(0, kScheme.size()) != kScheme) return fail("a Redis URL starts with redis://");
    std::string_view rest = url.substr(kScheme.size());
    RedisAddress address;
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        const std::string_view db = rest.substr(slash + 1);
        // A bare trailing slash keeps database 0. from_chars accepts a minus sign, hence the check
        // for negatives.
        if (!db.empty() && (!ParseNumber(db, address.db) || address.db < 0))
            return fail("the database after the host is a number");
        rest = rest.substr(0, slash);
    }
    std::string_view host = rest;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return fail("an IPv6 address ends with ]");
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return fail("a port follows the host after a colon");
            port = after.substr(1);
            if (port.empty()) return fail("the port after the colon is missing");
        }
    } else if (const size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty()) return fail("the port after the colon is missing");
    }
    if (host.empty()) return fail("the URL names no host");
    if (host.find('@') != std::string_view::npos) return fail("credentials in the URL are not supported");
    if (!port.empty()) {
        int value = 0;
        // Checked as an int before narrowing: 65537 cast straight to uint16_t would become port 1.
        if (!ParseNumber(port, value) || value < 1 || value > 65535) return fail("the port is a number from 1 to 65535");
        address.port = static_cast<uint16_t>(value);
    }
    address.host = std::string(host);
    return address;
}

RedisConnection::RedisConnection(RedisAddress address, std::string user, RedisTimeouts timeouts)
    : address_(std::move(address)), user_(std::move(user)), timeouts_(timeouts) {}

RedisConnection::~RedisConnection() {
    if (context_) redisFree(context_);
}

// Dropping the context sends the next Command through Connect, which refuses without touching the
// network until retryAt_: a failure at 10000 ms with the default pause is retried from 11000 ms
// on. down_ limits the log to the first failure of an outage.
void RedisConnection::Fail(const std::string& what) {
    if (context_) {
        redisFree(context_);
        context_ = nullptr;
    }
    retryAt_ = SteadyNowMs() + timeouts_.retryAfter;
    if (!down_) {
        down_ = true;
        log::Error(fmt::format("Redis at {} ({}): {}; retrying every {} ms", address_.ToString(), user_, what,
                               timeouts_.retryAfter));
    }
    throw RedisError(fmt::format("Redis at {}: {}", address_.ToString(), what));
}

void RedisConnection::SetTimeout(Millis ms) {
    if (ms == timeoutSet_) return;
    if (redisSetTimeout(context_, ToTimeval(ms)) != REDIS_OK) Fail("cannot set the timeout");
    timeoutSet_ = ms;
}

void RedisConnection::Connect() {
    if (SteadyNowMs() < retryAt_) throw RedisError(fmt::format("Redis at {} is unavailable", address_.ToString()));
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, ToTimeval(timeouts_.command));
    if (!context_) Fail("cannot allocate a connection");
    if (context_->err) Fail(std::string("cannot connect: ") + context_->errstr);
    // The remembered timeout belonged to the previous context; clearing it keeps SetTimeout from
    // skipping the call on the new one.
    timeoutSet_ = 0;
    SetTimeout(timeouts_.command);
    if (address_.db != 0) {
        auto* reply = static_cast<redisReply*>(redisCommand(context_, "SELECT %d", address_.db));
        if (!reply) Fail(std::string("cannot select the database: ") + context_->errstr);
        const bool failed = reply->type == REDIS_REPLY_ERROR;
        const std::string message = failed ? std::string(reply->str, static_cast<size_t>(reply->len)) : std::string();
        freeReplyObject(reply);
        if (failed) Fail("cannot select the database: " + message);
    }
    // Reached after the SELECT has succeeded too, so an outage does not count as over while the
    // database cannot be selected.
    if (down_) {
        down_ = false;
        log::Info(fmt::format("Redis at {} ({}) is reachable again", address_.ToString(), user_));
    }
}

RedisReply RedisConnection::Command(const std::vector<std::string>& arguments, Millis blockMs) {
    if (!context_) Connect();
    // Set anew for each command, so a long blocking wait does not carry over to the next one. A
    // BLPOP of 500 ms gets 750 ms with the default timeout, leaving Redis time to send its own
    // empty answer before the socket gives up.
    SetTimeout(timeouts_.command + blockMs);
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // The error text lives inside the context, which Fail frees; converting it to a std::string
    // argument copies it first.
    if (!reply) Fail(context_->errstr[0] ? context_->errstr : "no reply");
    if (reply->type == REDIS_REPLY_ERROR) {
        // The connection is fine; the command was not. That is a fault of ours worth every line.
        std::string message(reply->str, static_cast<size_t>(reply->len));
        freeReplyObject(reply);
        log::Error(fmt::format("Redis at {} ({}) refused {}: {}", address_.ToString(), user_,
                               arguments.empty() ? std::string() : arguments.front(), message));
        throw RedisError(message);
    }
    RedisReply copy = Copy(*reply);
    freeReplyObject(reply);
    return copy;
}

}  // namespace rampion::server
