#pragma once
// A GameController in a headless engine with a fixed step, its player data and race clock in the
// test's hands, the two server objects as plain named objects, and a tap on the bus that keeps a
// copy of every watched message in publishing order.
#include <gtest/gtest.h>

#include "support/TestDataDir.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Events.h"
#include "game/match/GameController.h"
#include "shared/net/LobbyMessages.h"
#include "shared/net/ProtocolRecords.h"
#include "shared/persistence/GameData.h"
#include "support/EngineFixture.h"

namespace match_test {

using namespace rampion;

// Copies of the watched messages, in the order they were published.
class BusLog {
public:
    BusLog() = default;
    BusLog(const BusLog&) = delete;
    BusLog& operator=(const BusLog&) = delete;
    ~BusLog() {
        for (auto& tap : taps_) tap->Unsubscribe();
    }

    template <class... Messages>
    void Watch() {
        (Add<Messages>(), ...);
    }

    template <class M>
    std::vector<M> All() const {
        std::vector<M> found;
        for (const auto& entry : entries_)
            if (typeid(*entry) == typeid(M)) found.push_back(static_cast<const M&>(*entry));
        return found;
    }
    template <class M>
    size_t Count() const {
        return All<M>().size();
    }
    // Position of the first message of class M, or -1.
    template <class M>
    long IndexOf() const {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (typeid(*entries_[i]) == typeid(M)) return static_cast<long>(i);
        return -1;
    }
    void Clear() { entries_.clear(); }

private:
    struct TapBase {
        virtual ~TapBase() = default;
        virtual void Unsubscribe() = 0;
    };
    template <class M>
    struct Tap final : TapBase {
        explicit Tap(BusLog* log) : log(log) {}
        void On(const M& message) { log->entries_.push_back(std::make_shared<M>(message)); }
        void Unsubscribe() override { NotificationCenter::Unsubscribe<&Tap::On>(this); }
        BusLog* log;
    };
    template <class M>
    void Add() {
        auto tap = std::make_unique<Tap<M>>(this);
        NotificationCenter::Subscribe<&Tap<M>::On>(tap.get());
        taps_.push_back(std::move(tap));
    }

    std::vector<std::unique_ptr<TapBase>> taps_;
    std::vector<std::shared_ptr<const Notification>> entries_;
};

// One runner's entry of a world update.
struct Runner {
    int32_t index;
    float z;
    float speed = 10.0f;
};

inline PlayerProperties Player(int32_t index, std::string type = "TAMAREK") {
    PlayerProperties player;
    player.type = std::move(type);
    player.outfit = "Outfit 1";
    player.nickname = "Runner " + std::to_string(index);
    player.index = index;
    return player;
}

class GameControllerTest : public testing_support::EngineTest {
protected:
    // Bytes 01 02 03 04 | FF FF FF FF | 05: seeds 0x04030201 and -1, a key of 5 bytes.
    static constexpr const char* kSecret = "AQIDBP////8F";

    GameControllerTest() {
        GameController::ResetForTests();
        engine::Platform::SetDataDirectory(testing_support::TestDataDir("match"));
        engine::Analytics::SetObserver([this](const engine::AnalyticsEvent& event) { analytics.push_back(event); });
        engine().CreateScene("Menue");
        simulator = engine::GameObject::Create("Server Simulator");
        communication = engine::GameObject::Create("Server Communication");
        controller = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        controller->SetGameDataSource([this]() -> GameData& { return data; });
        controller->SetRaceClock([this] { return now; });
    }
    ~GameControllerTest() override {
        engine_.reset();
        GameController::ResetForTests();
        engine::Analytics::SetObserver(nullptr);
        engine::Platform::SetDataDirectory("");
    }

    void Publish(const Notification& message) { NotificationCenter::Publish(message); }

    void SetRacesFinished(int32_t count) { data.LevelFinishedCount = count; }

    // A match request, answered with an assignment of these runners (the local one is myIndex).
    void Join(std::vector<PlayerProperties> players, int32_t myIndex = 0, std::string secret = kSecret) {
        Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        Publish(JoinMatchEvent(Assignment(std::move(players), myIndex, std::move(secret))));
    }
    static std::shared_ptr<const JoinMatchMessage> Assignment(std::vector<PlayerProperties> players,
                                                              int32_t myIndex, std::string secret = kSecret) {
        auto message = std::make_shared<JoinMatchMessage>();
        message->id = "client-7";
        message->host = "127.0.0.1";
        message->port = "9000";
        message->secret = std::move(secret);
        LevelProperties level;
        level.type = "PLANET";
        level.seed1 = 11;
        level.seed2 = 22;
        message->levelProperties = level;
        message->myIndex = myIndex;
        message->players = std::move(players);
        message->updateInterval = 50;
        return message;
    }

    void World(int32_t tick, int32_t duration, std::initializer_list<Runner> runners) {
        auto update = std::make_shared<WorldUpdate>();
        update->Tick = tick;
        update->Duration = duration;
        for (const Runner& runner : runners) {
            PlayerUpdate entry;
            entry.Index = runner.index;
            entry.Position = Vector3(0.0f, 0.0f, runner.z);
            entry.Direction = Vector3(0.0f, 0.0f, runner.speed);
            update->Players.push_back(entry);
        }
        Publish(WorldUpdateEvent(update));
    }

    // Joined, track totals known, race started at `now` with the first tick.
    void StartRace(std::vector<PlayerProperties> players, int32_t totalMeters, int32_t totalSeconds,
                   int32_t myIndex = 0) {
        Join(std::move(players), myIndex);
        Publish(TotalDistanceEvent(totalMeters, totalSeconds));
        World(1, 20, {});
    }

    // Moves the race clock on and lets one frame see it.
    void AdvanceClock(std::chrono::seconds by) {
        now += by;
        Frames(1);
    }

    GameData data;
    std::chrono::system_clock::time_point now{std::chrono::hours(24 * 365 * 30)};
    std::vector<engine::AnalyticsEvent> analytics;
    engine::LogCapture log;
    BusLog bus;
    engine::GameObject* simulator = nullptr;
    engine::GameObject* communication = nullptr;
    GameController* controller = nullptr;
};

}  // namespace match_test
