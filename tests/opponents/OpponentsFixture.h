#pragma once
// An offline race without scenery: a match controller, the boot scene's simulator object (its
// speed model and the simulator on an engine-time clock) and, once a match is assigned, the
// computer opponents as bare runner objects (speed model, view, driver). A fixed step of 1/32 s
// keeps every time exact in binary, so match times fall on whole milliseconds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Events.h"
#include "game/match/GameController.h"
#include "game/opponents/OtherPlayer.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/opponents/ServerSimulator.h"
#include "game/runner/SpeedController.h"
#include "match/GameControllerFixture.h"
#include "shared/net/LobbyMessages.h"
#include "shared/net/ProtocolRecords.h"
#include "shared/persistence/GameData.h"
#include "support/EngineFixture.h"

namespace opponents_test {

using namespace rampion;
using match_test::BusLog;

inline constexpr float kStep = 1.0f / 32.0f;

class OfflineRaceTest : public testing_support::EngineTest {
protected:
    OfflineRaceTest() : EngineTest(kStep) {
        GameController::ResetForTests();
        ServerSimulator::ResetForTests();
        engine().CreateScene("Menue");
        auto* simulatorObject = engine::GameObject::Create("Server Simulator");
        serverSpeed = simulatorObject->AddComponent<SpeedController>();
        simulator = simulatorObject->AddComponent<ServerSimulator>();
        simulator->forceTestScene = false;
        simulator->SetGameDataSource([this]() -> GameData& { return data; });
        simulator->SetWallClock(ServerSimulator::EngineTimeClock());
        engine::GameObject::Create("Server Communication");
        controller = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        controller->SetGameDataSource([this]() -> GameData& { return data; });
        controller->SetRaceClock(ServerSimulator::EngineTimeClock());
        bus.Watch<JoinMatchEvent, WorldUpdateEvent, OtherPlayerHitEvent, DestroyObstacleEvent, PlayerHitEvent,
                  CountDownEvent, GameStartedEvent>();
        Frames(1);
    }
    ~OfflineRaceTest() override {
        engine_.reset();
        GameController::ResetForTests();
        ServerSimulator::ResetForTests();
    }

    void Publish(const Notification& message) { NotificationCenter::Publish(message); }

    // The player's start request answered offline; from the fourth race on the lobby is tried
    // first and reports that nobody is there, as it would.
    std::shared_ptr<const JoinMatchMessage> RequestMatch(int32_t finishedRaces) {
        data.LevelFinishedCount = finishedRaces;
        const size_t before = bus.Count<JoinMatchEvent>();
        Publish(StartGameEvent());
        if (controller->MultiPlayer()) Publish(NoMatchFoundEvent());
        for (int i = 0; i < 64 && bus.Count<JoinMatchEvent>() == before; ++i) Frames(1);
        if (bus.Count<JoinMatchEvent>() == before) return nullptr;
        return bus.All<JoinMatchEvent>().back().Message;
    }

    // The track's length as a level's track would report it (none when a real track is there to
    // report it), one runner object per opponent of the assignment, then the level reported loaded.
    void LoadLevel(const JoinMatchMessage& assignment, float minTimeBetweenHits = 2.0f,
                   float maxTimeBetweenHits = 10.0f, int32_t totalMeters = 2400) {
        if (totalMeters > 0) Publish(TotalDistanceEvent(totalMeters, totalMeters / 25));
        for (const PlayerProperties& player : assignment.players) {
            if (player.index == assignment.myIndex) continue;
            auto* runner = engine::GameObject::Create("NPC " + std::to_string(player.index));
            runner->AddComponent<SpeedController>();
            runner->AddComponent<OtherPlayer>()->index = player.index;
            auto* driver = runner->AddComponent<OtherPlayerSimulator>();
            driver->SetGameDataSource([this]() -> GameData& { return data; });
            driver->minTimeBetweenHits = minTimeBetweenHits;
            driver->maxTimeBetweenHits = maxTimeBetweenHits;
            drivers.push_back(driver);
        }
        Frames(1);  // the runners start
        Publish(SceneLoadedEvent(simulator->sceneName));
    }

    // Frames until the race runs (the first update with a tick).
    void RunCountdown() {
        for (int i = 0; i < 400 && bus.Count<GameStartedEvent>() == 0; ++i) Frames(1);
        ASSERT_EQ(bus.Count<GameStartedEvent>(), 1u);
    }

    std::vector<std::shared_ptr<const WorldUpdate>> Updates() const {
        std::vector<std::shared_ptr<const WorldUpdate>> updates;
        for (const WorldUpdateEvent& e : bus.All<WorldUpdateEvent>()) updates.push_back(e.Update);
        return updates;
    }

    GameData data;
    engine::LogCapture log;
    BusLog bus;
    SpeedController* serverSpeed = nullptr;
    ServerSimulator* simulator = nullptr;
    GameController* controller = nullptr;
    std::vector<OtherPlayerSimulator*> drivers;
};

// The entry of runner `index` in an update, or null.
inline const PlayerUpdate* EntryOf(const WorldUpdate& update, int32_t index) {
    for (const PlayerUpdate& entry : update.Players)
        if (entry.Index == index) return &entry;
    return nullptr;
}

// Events of one kind that runner `index` carries in these updates.
inline std::vector<Event> EventsOf(const std::vector<std::shared_ptr<const WorldUpdate>>& updates, int32_t index,
                                   PlayerEventType type) {
    std::vector<Event> found;
    for (const auto& update : updates)
        if (const PlayerUpdate* entry = EntryOf(*update, index))
            for (const Event& event : entry->Events)
                if (event.Type == type) found.push_back(event);
    return found;
}

}  // namespace opponents_test
