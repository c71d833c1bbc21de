#pragma once
// The match server of an offline race.
//
// It answers a match request with an assignment it builds itself (the scripted rosters of the
// first three races, then a random level against randomly chosen characters) and hands it to the
// same join path the online lobby uses, so the match controller cannot tell the difference. Once
// the level scene is loaded it produces one world update per frame for the local runner and
// every computer opponent: it turns the opponents' commands into runner events, decides their
// punches and who is hit, and models how fast the local runner may run (catching up on the
// foremost opponent).
//
// It lives on the "Server Simulator" object of the boot scene, next to the SpeedController that
// models the local runner's speed; the match controller switches that object on for offline play.
// Match times come from a wall clock (replaceable, so that a headless run can repeat exactly).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"
#include "engine/scene/WeakRef.h"
#include "game/foundation/Events.h"
#include "game/foundation/Singleton.h"
#include "shared/RaceRules.h"
#include "shared/net/ProtocolRecords.h"

namespace rampion {

struct GameData;
class OtherPlayerSimulator;
class SpeedController;

class ServerSimulator : public Singleton<ServerSimulator> {
public:
    using GameDataSource = std::function<rampion::GameData&()>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kMenuScene = "Menue";
    static constexpr const char* kNpcOutfit = "Outfit 1";
    // The characters of a random roster are drawn from this many first entries of the table.
    static constexpr int kNpcCharacterChoices = 6;
    // Random levels are drawn from this many first entries of the level table.
    static constexpr int kRandomLevelChoices = 3;
    static constexpr int32_t kCountDownMilliseconds = 6000;
    static constexpr float kJoinDelay = 0.3f;

    ServerSimulator();

    // --- settings (the shipped object sets its own) ---
    std::string testSceneName = "Wildwest";
    // Always the test level and the test roster.
    bool forceTestScene = true;
    // Ask for a race whenever the menu scene has been loaded.
    bool autoStart = false;
    // Computer opponents of a random roster.
    int npcCount = 1;

    // --- state ---
    std::string sceneName;
    // Match time of the current world update, milliseconds.
    int32_t duration = 0;
    std::chrono::system_clock::time_point startTime{};
    float currentMeter = 0.0f;
    float playerPosX = 0.0f;
    bool sendWorldUpdate = false;
    int32_t tick = 0;
    std::vector<OtherPlayerSimulator*> otherPlayerSimulator;
    SpeedController* speedController = nullptr;
    float speed = race::kLevelSpeed;
    // The local runner's events in the world update being built.
    std::vector<Event>* playerEventList = nullptr;
    std::vector<std::string> npcType;
    std::vector<std::string> npcName;
    std::vector<std::string> npcOutfit;

    // --- operations ---
    // Builds the offline assignment and delivers it on the lobby's join path.
    void JoinMatch();
    // The character (client name) of opponent number `index`: one of the first six of the table,
    // neither the local runner's `playerType` nor one drawn for an earlier opponent. Empty (with
    // an error) when no such character is left.
    std::string SelectNpcType(const std::string& playerType, int index);
    void CreateArrays(int count);
    // A new event of the local runner's position, stamped with the current match time.
    Event NewPlayerEvent(PlayerEventType type) const;
    Event NewPlayerEvent(PlayerEventType type, int32_t payload) const;
    Event NewPlayerEvent(PlayerEventType type, std::vector<uint8_t> payload) const;
    // The nickname a randomly chosen opponent of this character gets.
    static std::string NpcNickname(const std::string& character);

    // --- seams ---
    void SetGameDataSource(GameDataSource source) { gameDataSource_ = std::move(source); }
    void SetWallClock(WallClock clock) { wallClock_ = std::move(clock); }
    // A clock that follows the engine's unscaled time from a fixed moment: under a fixed time step
    // it makes the match times, and the seed of the engine's random source drawn from them, the
    // same in every run.
    static WallClock EngineTimeClock();

    void Update() override;

    void OnSendMessage(const SendMessageEvent& message);
    void OnSceneLoaded(const SceneLoadedEvent& message);
    void OnCurrentMeter(const CurrentMeterEvent& message);
    void OnPlayerStumble(const PlayerStumbleEvent& message);
    void OnPlayerCollectedSpeedBuff(const PlayerCollectedSpeedBuffEvent& message);
    void OnPlayerPosition(const PlayerPositionEvent& message);

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    void Wire(bool subscribe);
    std::chrono::system_clock::time_point Now() const;
    engine::Routine JoinMatchAfter(float seconds);
    // The drivers whose objects still exist (a scene unload takes them before the menu reports).
    void DropDepartedDrivers();
    void AddDriverEvents(OtherPlayerSimulator& driver, PlayerUpdate& entry);

    GameDataSource gameDataSource_;
    WallClock wallClock_;
    std::vector<engine::WeakRef> driverObjects_;
    // The drivers as DropDepartedDrivers last found them, at that Engine::structureChanges().
    std::vector<OtherPlayerSimulator*> checkedDrivers_;
    uint64_t driversCheckedAt_ = 0;
    bool subscribed_ = false;
};

}  // namespace rampion
