/*
 * Keeps a match server listed in Redis and collects its matches on one thread: each pass beats if
 * a beat is due, then blocks for a single setup and hands it on. Both steps share one connection,
 * so a beat can come late by about one poll wait. A Redis error in either step leads to a pause,
 * after which the loop starts over. Once stopped, the thread itself takes the entry out.
 */
#include "RedisMatchFeed.h"

#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "MatchSetupJson.h"
#include "RedisKeys.h"
#include "ServerLog.h"

namespace rampion::server {

RedisMatchFeed::RedisMatchFeed(RedisAddress redis, MatchFeedConfig config, LoadFunction load, SetupFunction onSetup)
    : redis_(std::move(redis), "match server"),
      config_(std::move(config)),
      load_(std::move(load)),
      onSetup_(std::move(onSetup)) {}

RedisMatchFeed::~RedisMatchFeed() { Stop(); }

void RedisMatchFeed::Start() {
    stopping_.store(false);
    thread_ = std::thread([this] { Loop(); });
}

void RedisMatchFeed::Stop() {
    {
        // Without the lock the flag could change between the loop's check and its wait; the
        // wake-up would be missed and Stop would sit out the pause.
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RedisMatchFeed::Beat() {
    nlohmann::json entry;
    entry["host"] = config_.address.host;
    entry["port"] = config_.address.port;
    entry["load"] = load_ ? load_() : 0;
    // Each beat restarts the expiry, so with the defaults (1000 and 5000 ms) the entry survives a
    // few missed beats.
    redis_.Command({"SET", redis_keys::MatchServer(config_.id), entry.dump(), "PX", std::to_string(config_.entryLifetime)});
    // Repeated at every beat because placing a match drops ids whose entry has expired; this lists
    // the server again.
    redis_.Command({"SADD", redis_keys::kMatchServers, config_.id});
    if (!registered_.exchange(true))
        log::Info(fmt::format("Match server {} registered at {}:{}", config_.id, config_.address.host,
                              config_.address.port));
}

void RedisMatchFeed::Loop() {
    Millis lastBeat = 0;
    bool beaten = false;
    const std::string setups = redis_keys::MatchServerSetups(config_.id);
    while (!stopping_.load()) {
        try {
            const Millis now = SteadyNowMs();
            if (!beaten || now - lastBeat >= config_.heartbeatInterval) {
                Beat();
                lastBeat = now;
                beaten = true;
            }
            // BLPOP counts in seconds (fractions allowed).
            const RedisReply reply =
                redis_.Command({"BLPOP", setups, fmt::format("{:.3f}", static_cast<double>(config_.pollMs) / 1000.0)},
                               config_.pollMs);
            reachable_.store(true);
            // BLPOP answers with the key and the value; a wait that ran out gives nil and is
            // skipped.
            if (reply.kind == RedisReply::Kind::Array && reply.elements.size() == 2) {
                try {
                    onSetup_(MatchSetupFromJson(reply.elements[1].text));
                } catch (const std::exception& error) {
                    log::Error(fmt::format("A placed match is unreadable and dropped: {}", error.what()));
                }
            }
        } catch (const RedisError&) {
            reachable_.store(false);
            // Logged by the connection; wait a moment (or for Stop) before the next try.
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(config_.pollMs), [this] { return stopping_.load(); });
        }
    }
    try {
        redis_.Command({"SREM", redis_keys::kMatchServers, config_.id});
        redis_.Command({"DEL", redis_keys::MatchServer(config_.id)});
    } catch (const RedisError&) {
        // The entry expires by itself.
    }
}

}  // namespace rampion::server
