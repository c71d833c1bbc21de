#pragma once
// The lobby client with the match controller and the offline simulator in a headless engine on a
// fixed step of a quarter second, the player's records in the test's hands, and a tap on the bus.
// Network replies arrive on the client's thread; PumpUntil runs one frame per batch of work they
// post to the main thread, so engine time moves on only as far as the replies need.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/Events.h"
#include "game/match/GameController.h"
#include "game/net/LobbyClient.h"
#include "game/net/ServerCommunication.h"
#include "game/opponents/ServerSimulator.h"
#include "game/runner/SpeedController.h"
#include "match/GameControllerFixture.h"
#include "net/LobbyTestServer.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "support/EngineFixture.h"
#include "support/TestDataDir.h"

namespace net_test {

using namespace rampion;
using match_test::BusLog;

class LobbyTest : public testing_support::EngineTest {
protected:
    static constexpr float kStep = 0.25f;

    LobbyTest() : EngineTest(kStep) {
        GameController::ResetForTests();
        ServerCommunication::ResetForTests();
        ServerSimulator::ResetForTests();
        engine::Platform::SetDataDirectory(testing_support::TestDataDir("net"));
        engine().CreateScene("Menue");
        // Past the tutorial: the match controller sends the requests online.
        data.LevelFinishedCount = 3;
        data.NickName = "Zorro";
        auto* simulatorObject = engine::GameObject::Create("Server Simulator");
        simulatorObject->AddComponent<SpeedController>();
        simulator = simulatorObject->AddComponent<ServerSimulator>();
        simulator->SetGameDataSource([this]() -> GameData& { return data; });
        lobby = engine::GameObject::Create("Server Communication")->AddComponent<ServerCommunication>();
        lobby->SetGameDataSource([this]() -> GameData& { return data; });
        controller = engine::GameObject::Create("Game Controller")->AddComponent<GameController>();
        controller->SetGameDataSource([this]() -> GameData& { return data; });
        bus.Watch<SendMessageEvent, JoinMatchEvent, NoMatchFoundEvent, SwitchToSinglePlayerEvent, WebSocketErrorEvent,
                  NetworkErrorEvent, ServerInfoEvent, ServerErrorEvent, ServerLockDownEvent>();
    }
    ~LobbyTest() override {
        engine_.reset();
        // What the client said on the way is the best clue to a failure.
        if (HasFailure())
            for (const engine::LogEntry& entry : log.Entries()) std::cerr << "  log: " << entry.text << "\n";
        GameController::ResetForTests();
        ServerCommunication::ResetForTests();
        ServerSimulator::ResetForTests();
        engine::Platform::SetDataDirectory("");
    }

    void UseServer(const LobbyTestServer& server, const std::string& host = "127.0.0.1", bool secure = false) {
        lobby->hostUri = server.Address(secure ? "wss" : "ws", host) + "/runner";
        lobby->authUri = server.Address(secure ? "https" : "http", host);
    }

    // The menu's start button: the match controller asks for a match.
    void RequestMatch() { NotificationCenter::Publish(StartGameEvent()); }

    float Now() const { return engine::Time::time(); }

    // Runs a frame whenever the client has posted work, until `done` holds. False when it did
    // not within the (generous) wall-clock bound.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const auto queue = engine().mainThreadQueue();
        // What the lobby receives comes true without any work for the main thread, so the
        // condition is asked whether or not a frame ran.
        while (!done()) {
            if (queue->Pending() > 0) {
                engine().Frame();
                continue;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs frames until the server has this many frames from the client.
    bool PumpUntilServerHasFrames(const LobbyTestServer& server, size_t count) {
        return PumpUntil([&] { return server.Frames().size() >= count; });
    }

    // The request's message as the match controller sent it.
    std::shared_ptr<const LobbyMessage> FirstRequest() const {
        const auto sent = bus.All<SendMessageEvent>();
        return sent.empty() ? nullptr : sent.front().Message;
    }

    bool LogMentions(const std::string& text) const { return log.Contains(text); }

    engine::LogCapture log;
    GameData data;
    BusLog bus;
    ServerSimulator* simulator = nullptr;
    ServerCommunication* lobby = nullptr;
    GameController* controller = nullptr;
};

}  // namespace net_test
