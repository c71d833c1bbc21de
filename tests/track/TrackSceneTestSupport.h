/*
 * Gives a test a running engine with one generated track and a record of what that track
 * publishes. Build hands the settings to the controller and runs the frame that generates the
 * track, so the pointer it returns is ready to inspect. Tick then carries the race forward one
 * fixed step at a time, and the track's messages land in the lists of TrackMessages. Tests read
 * those lists and empty them between stages to look at one stretch of the race alone.
 */
#pragma once
// Shared by the track scene tests: an engine at 60 frames a second (or another fixed rate) that plays the match
// controller's part (one UpdateEvent per frame), a recorder of the track's messages, and the
// level content with the seeds of an assigned match.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/track/LevelTrack.h"
#include "engine/core/Time.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/track/TileController.h"
#include "support/EngineFixture.h"
#include "track/TrackTestSupport.h"

namespace track_test {

class TrackMessages {
public:
    TrackMessages() {
        using rampion::NotificationCenter;
        NotificationCenter::Subscribe<&TrackMessages::OnTotalDistance>(this);
        NotificationCenter::Subscribe<&TrackMessages::OnCurrentDistance>(this);
        NotificationCenter::Subscribe<&TrackMessages::OnCurrentMeter>(this);
        NotificationCenter::Subscribe<&TrackMessages::OnGameFinished>(this);
        NotificationCenter::Subscribe<&TrackMessages::OnTileDefault>(this);
    }
    ~TrackMessages() {
        using rampion::NotificationCenter;
        NotificationCenter::Unsubscribe<&TrackMessages::OnTotalDistance>(this);
        NotificationCenter::Unsubscribe<&TrackMessages::OnCurrentDistance>(this);
        NotificationCenter::Unsubscribe<&TrackMessages::OnCurrentMeter>(this);
        NotificationCenter::Unsubscribe<&TrackMessages::OnGameFinished>(this);
        NotificationCenter::Unsubscribe<&TrackMessages::OnTileDefault>(this);
    }
    // A copy would never have been subscribed itself, yet its destructor would unsubscribe its own
    // address.
    TrackMessages(const TrackMessages&) = delete;
    TrackMessages& operator=(const TrackMessages&) = delete;

    void OnTotalDistance(const rampion::TotalDistanceEvent& e) { totalDistance.push_back({e.Meter, e.Seconds}); }
    void OnCurrentDistance(const rampion::CurrentDistanceEvent& e) { currentDistance.push_back(e.Meter); }
    void OnCurrentMeter(const rampion::CurrentMeterEvent& e) { currentMeter.push_back(e.Meter); }
    void OnGameFinished(const rampion::GameFinishedEvent&) { ++gameFinished; }
    void OnTileDefault(const rampion::TileDefaultEvent& e) { tileDefault = e; }

    // Leaves tileDefault alone, so the announced speed values can still be read after a Clear.
    void Clear() {
        totalDistance.clear();
        currentDistance.clear();
        currentMeter.clear();
        gameFinished = 0;
    }

    // Meters and seconds as announced: 80 tiles give {2400, 96}.
    std::vector<std::pair<int, int>> totalDistance;
    // Whole meters left to the finish, counting down. It grows more slowly than currentMeter: 60
    // frames at 25 m/s add 25 entries here and 60 there.
    std::vector<int> currentDistance;
    std::vector<float> currentMeter;
    int gameFinished = 0;
    std::optional<rampion::TileDefaultEvent> tileDefault;
};

inline rampion::TrackMatchSettings Assigned(int32_t seed1, int32_t seed2, int32_t tileCount = 80,
                                            int32_t obstacleProbability = 70, int32_t collectibleProbability = 70) {
    rampion::TrackMatchSettings settings;
    rampion::LevelProperties level;
    level.seed1 = seed1;
    level.seed2 = seed2;
    level.tileCount = tileCount;
    level.maxHeightLevel = 50;
    level.obstacleProbability = obstacleProbability;
    level.collectibleProbability = collectibleProbability;
    settings.level = level;
    return settings;
}

inline std::shared_ptr<const rampion::TrackContent> SharedLevel(const std::string& level) {
    return std::make_shared<const rampion::TrackContent>(LoadShippedLevel(level));
}

class TrackSceneTest : public testing_support::EngineTest {
protected:
    explicit TrackSceneTest(float fixedDt = 1.0f / 60.0f) : EngineTest(fixedDt) {}

    // The track of `level` in the active scene, generated in the first frame.
    rampion::TileController* Build(std::shared_ptr<const rampion::TrackContent> level,
                                   const rampion::TrackMatchSettings& settings) {
        engine::GameObject* track = content::BuildTrack(std::move(level));
        auto* controller = track->GetComponent<rampion::TileController>();
        // Must be set before the frame below, which generates the track from it. The lambda holds
        // its own copy because the caller's settings are often a temporary.
        controller->matchSettingsSource = [settings] { return settings; };
        engine().Frame();
        return controller;
    }

    // Frames as the match controller runs them: the engine's frame, then the frame's tick.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The engine's frame comes first, so that the event carries the time and step of this
            // frame and not of the last one.
            engine().Frame();
            rampion::NotificationCenter::Publish(rampion::UpdateEvent(engine::Time::time(), engine::Time::deltaTime()));
        }
    }

    // Being a member, it is subscribed before a test body can call Build, so the announcement of
    // the track's length is caught. It is destroyed before the EngineTest base.
    TrackMessages messages;
};

}  // namespace track_test
