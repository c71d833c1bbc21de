#pragma once
// A Match on a track of known length, played by hand: reports of each runner at chosen times,
// and the update of each step.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Match.h"
#include "ServerLog.h"
#include "engine/core/Log.h"

namespace server_test {

using namespace rampion;
using namespace rampion::server;

inline MatchSetup SetupOf(size_t runners, int32_t updateIntervalMs = 50) {
    MatchSetup setup;
    setup.level.type = "PLANET";
    setup.level.tileCount = 80;
    setup.updateIntervalMs = updateIntervalMs;
    for (size_t i = 0; i < runners; ++i) {
        MatchRunner runner;
        runner.id = "runner-" + std::to_string(i);
        runner.player.type = "PINN";
        runner.player.outfit = "Outfit 1";
        runner.player.nickname = "R" + std::to_string(i);
        runner.player.index = static_cast<int32_t>(i);
        setup.runners.push_back(runner);
    }
    return setup;
}

inline Event MakeEvent(PlayerEventType type, int32_t stamp, std::optional<std::vector<uint8_t>> payload = {}) {
    Event event;
    event.Type = type;
    event.Duration = stamp;
    event.Position = Vector3(0.0f, 0.0f, 0.0f);
    event.Payload = std::move(payload);
    return event;
}

inline const PlayerUpdate* Entry(const WorldUpdate& update, int32_t index) {
    for (const auto& player : update.Players)
        if (player.Index == index) return &player;
    return nullptr;
}

class MatchTest : public ::testing::Test {
protected:
    // 2430 m and 98 s: an 80-tile track.
    static constexpr TrackLength kTrack{2430, 98};
    static constexpr Millis kInterval = 50;

    MatchTest() {
        log::SetStdoutEnabled(false);
        engine::log::SetConsoleEnabled(false);
    }

    void Make(size_t runners, MatchRules rules = {}, Millis now = 0) {
        match = std::make_unique<Match>(SetupOf(runners, static_cast<int32_t>(kInterval)), kTrack, now, metrics, rules);
    }

    // Returns how many events the match refused.
    size_t Report(size_t index, float x, float z, Millis now, std::vector<Event> events = {}, bool newest = true) {
        return match->Receive(
            index, PlayerMessage(0, 0, Vector3(x, 0.0f, z), Vector3(0.0f, 0.0f, 0.0f), std::move(events)), newest, now);
    }

    // Steps at `now` and keeps what came out.
    std::optional<Match::Update> StepAt(Millis now) {
        auto update = match->Step(now);
        if (update) updates.push_back(*update);
        return update;
    }

    // Every runner reports at the start, then steps on the update grid until the first tick; returns
    // the race's start (the time of the update with Duration 0).
    Millis StartRace(size_t runners, MatchRules rules = {}) {
        Make(runners, rules);
        for (size_t i = 0; i < runners; ++i) Report(i, 0.0f, 0.0f, 0);
        Millis now = 0;
        for (; now <= 20000; now += kInterval) {
            const auto update = StepAt(now);
            if (update && update->update.Tick == 0 && update->update.Duration == 0) {
                raceStart = clock = now;
                return now;
            }
            for (size_t i = 0; i < runners; ++i) Report(i, 0.0f, 0.0f, now);
        }
        ADD_FAILURE() << "the race never started";
        return now;
    }

    // Steps on the update grid up to `until`, every runner still in the race reporting before each
    // step as if running at the level speed from the start, in its lane.
    void RunUntil(Millis until) {
        for (Millis t = clock + kInterval; t <= until; t += kInterval) {
            for (size_t i = 0; i < match->runners().size(); ++i) Report(i, match->runners()[i].x, LevelMeters(t), t);
            StepAt(t);
        }
        clock = until;
    }
    float LevelMeters(Millis t) const { return 25.0f * static_cast<float>(t - raceStart) / 1000.0f; }

    ServerMetrics metrics;
    Millis raceStart = 0;
    Millis clock = 0;
    std::unique_ptr<Match> match;
    std::vector<Match::Update> updates;
    engine::LogCapture log;
};

}  // namespace server_test
