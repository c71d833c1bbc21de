#pragma once
// The race link on a bare local runner in a headless engine with a fixed step: a match controller
// that has joined an online match whose server is a TestUdpServer of the test, and a tap on the
// bus. Engine time moves only with Frames; the receive thread is waited for by conditions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Events.h"
#include "game/match/GameController.h"
#include "game/net/PlayerServerSync.h"
#include "match/GameControllerFixture.h"
#include "net/TestUdpServer.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "support/EngineFixture.h"
#include "support/TestDataDir.h"

namespace net_test {

using namespace rampion;
using match_test::BusLog;

// Exact in binary, so engine times add up without rounding.
inline constexpr float kStep = 1.0f / 64.0f;

struct LinkSettings {
    int32_t updateInterval = 40;
    std::string host = "127.0.0.1";
    // None: the test server's port.
    std::optional<std::string> port;

    static LinkSettings Interval(int32_t milliseconds) {
        LinkSettings settings;
        settings.updateInterval = milliseconds;
        return settings;
    }
    static LinkSettings Server(std::string host, std::string port) {
        LinkSettings settings;
        settings.host = std::move(host);
        settings.port = std::move(port);
        return settings;
    }
};

class SyncTest : public testing_support::EngineTest {
protected:
    // Nine bytes: two seeds and the key's length (5).
    static constexpr const char* kSecret = "AQIDBP////8F";

    explicit SyncTest(float step = kStep) : EngineTest(step) {
        GameController::ResetForTests();
        engine::Platform::SetDataDirectory(testing_support::TestDataDir("net"));
        engine().CreateScene("Planet");
        engine::GameObject::Create("Server Simulator");
        engine::GameObject::Create("Server Communication");
        controller = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        controller->SetGameDataSource([this]() -> GameData& { return data; });
        // Three races done: the match goes online.
        data.LevelFinishedCount = 3;
        bus.Watch<WorldUpdateEvent, NetworkErrorEvent, PlayerDisconnectEvent>();
    }
    ~SyncTest() override {
        engine_.reset();
        GameController::ResetForTests();
        engine::Platform::SetDataDirectory("");
    }

    void Publish(const Notification& message) { NotificationCenter::Publish(message); }

    // Joins the match, puts the local runner with its link into the level and starts it; the
    // link is not open yet.
    void Join(const LinkSettings& settings = {}) {
        JoinMatch(settings);
        runner = engine::GameObject::Create("Player");
        runner->transform().SetPosition(glm::vec3(0.5f, 1.25f, 0.0f));
        sync = runner->AddComponent<PlayerServerSync>();
        Frames(1);
    }

    // The match controller joins an online match served by `server`.
    void JoinMatch(const LinkSettings& settings = {}) {
        auto assignment = std::make_shared<JoinMatchMessage>();
        assignment->id = "client-7";
        assignment->host = settings.host;
        assignment->port = settings.port.value_or(server.portText());
        assignment->secret = kSecret;
        LevelProperties level;
        level.type = "PLANET";
        assignment->levelProperties = level;
        assignment->myIndex = 0;
        assignment->players = {match_test::Player(0)};
        assignment->updateInterval = settings.updateInterval;
        Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        Publish(JoinMatchEvent(assignment));
        ASSERT_TRUE(controller->MultiPlayer());
        ASSERT_FALSE(controller->encData.empty());
        server.SetKey(controller->encData);
        // A long track: no runner of the tests' updates reaches the finish.
        Publish(TotalDistanceEvent(1000000, 100));
    }

    // Joined, the level reported loaded, and the first datagram read (the server now knows
    // where the client is).
    void Open(const LinkSettings& settings = {}) {
        Join(settings);
        Publish(SceneLoadedEvent("Planet"));
        ASSERT_TRUE(sync->Receiving());
        Frames(1);
        ASSERT_EQ(sync->NextSequence(), 1u);
        first = server.Receive();
        ASSERT_TRUE(first.has_value());
    }

    // The link, while its component exists.
    PlayerServerSync* Sync() const { return runner ? runner->GetComponent<PlayerServerSync>() : nullptr; }

    // Waits (on the wall clock, generously) until `condition` holds; false if it never did.
    static bool WaitUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + kGenerousWait;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The server sends these updates; they are in the link's queue, not yet handed on.
    void ServerSends(const std::vector<WorldUpdate>& updates) {
        const size_t before = sync->QueuedWorldUpdates();
        for (const WorldUpdate& update : updates) server.Send(update);
        ASSERT_TRUE(WaitUntil([&] { return sync->QueuedWorldUpdates() == before + updates.size(); }));
    }

    // Sends one update and lets the next frame hand it to the game.
    void Deliver(const WorldUpdate& update) {
        ServerSends({update});
        Frames(1);
    }

    // Frames until `seconds` of engine time have passed since `from`.
    void RunUntil(float from, float seconds, const std::function<void()>& everyFrame = {}) {
        while (engine::Time::time() < from + seconds) {
            Frames(1);
            if (everyFrame) everyFrame();
        }
    }

    // Runs frames until the next datagram goes out, and reads it.
    std::optional<ClientDatagram> NextDatagram() {
        const uint32_t sequence = sync->NextSequence();
        for (int i = 0; i < 1000 && sync->NextSequence() == sequence; ++i) Frames(1);
        return server.ReceiveSequence(sequence);
    }

    GameData data;
    engine::LogCapture log;
    BusLog bus;
    TestUdpServer server;
    GameController* controller = nullptr;
    engine::GameObject* runner = nullptr;
    PlayerServerSync* sync = nullptr;
    std::optional<ClientDatagram> first;
};

}  // namespace net_test
