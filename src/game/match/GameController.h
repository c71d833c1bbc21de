#pragma once
// The one long-lived controller of a race's life cycle.
//
// It turns the player's start request into a match request, picks the online lobby or the
// offline server simulator, accepts the match assignment (translating its names, deriving the
// per-match scrambling key, having the level loaded), turns the stream of world updates into
// countdown, start, per-runner updates and finishing order, keeps the race clock, and at the
// local runner's finish computes points and diamonds, saves them and asks for the finished
// screen. It also publishes the per-frame tick that drives the track and the opponents.
//
// It never touches the network: it talks over the bus and switches two scene objects on and off,
// "Server Communication" (the lobby client) and "Server Simulator". Its object survives scene
// loads, so one instance serves every race of a run.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Routine.h"
#include "engine/scene/WeakRef.h"
#include "game/foundation/Events.h"
#include "game/foundation/Singleton.h"
#include "game/match/LevelSceneSettings.h"
#include "game/match/MatchRequestFlow.h"
#include "shared/match/PlayerProperties.h"
#include "game/match/RaceScoring.h"
#include "game/match/RaceState.h"

namespace engine {
class GameObject;
}

namespace rampion {

struct GameData;
class JoinMatchMessage;

class GameController : public Singleton<GameController> {
public:
    // Where the player's live records come from.
    using GameDataSource = std::function<rampion::GameData&()>;
    // The clock the race time is measured on: the local wall clock in the game.
    using RaceClock = std::function<std::chrono::system_clock::time_point()>;

    GameController();

    // --- settings (scene values; these are the defaults) ---

    // Track length in tiles of offline races outside tutorial mode, and of a track built without
    // any match assignment.
    int32_t tileCount = 80;
    // Track length in tiles of offline races in tutorial mode.
    int32_t tileCountTutorial = 30;
    // Highest allowed track height.
    float maxHeightLevel = 50.0f;
    // Percent chance of an obstacle per flat tile.
    float obstacleProbability = 70.0f;
    // Percent chance of a collectible per tile.
    float collectibleProbability = 70.0f;
    // Seconds without a server correction before the track falls back to its default speed.
    float speedServerTimeOut = 1.5f;
    // Gain of the server position correction of the track's speed.
    float speedCorrectionFactor = 5.0f;
    // Bound of that correction, as a factor.
    float speedCatchUpFactor = 1.075f;
    int32_t pointsPerCoin = 100;
    // Points per second of time bonus.
    int32_t pointsPerSecond = 100;
    // Points that turn into one diamond.
    int32_t diamondPerPoints = 100000;
    // Chance (0 to 1) that the finished screen offers an ad.
    float adProbability = 0.3f;
    // Diamonds for a watched ad.
    int32_t diamondsPerAd = 50;
    // The per-match scrambling key of the race link, filled when a match is joined.
    std::vector<uint8_t> encData;

    // --- properties ---

    // The menu opens the shop when it comes back.
    bool ShowShop = false;
    // The menu plays its intro (once per run).
    bool ShowIntro = true;
    // The online lobby is in use (otherwise the simulator).
    bool MultiPlayer() const { return request_.MultiPlayer(); }
    // Length of the current track in meters.
    int32_t TotalMeters() const { return race_.TotalMeters(); }
    // The current match assignment, its names already in the client's form; none before the
    // first join. Its runner entries are shared with the finishing order and may be changed in
    // place: the runner spawner corrects a runner's type and outfit when it falls back to another
    // template, so that the finished screen shows the runner that raced. The list of runners
    // itself stays as the lobby sent it.
    std::shared_ptr<JoinMatchMessage> JoinMatch() const { return race_.Assignment(); }

    // --- operations ---

    // Activates "Server Communication" exactly when online and "Server Simulator" exactly when not.
    void SetMultiPlayer(bool multiPlayer);
    // Goes offline and hands the outstanding match request to the (now active) simulator.
    void SwitchToSinglePlayer();
    // The first three races are the tutorial: always offline, and they earn nothing.
    bool IsInTutorialMode() const;
    bool IsServerInfoAvailable() const { return !serverInfos_.empty(); }
    // Removes and returns the oldest waiting server notice; none when there is none.
    std::optional<ServerInfoEvent> GetServerInfo();
    // Appends the runners of the assignment with this match index to the finishing order.
    void AddToFinishedPlayers(int32_t index);
    // Has the level of the current assignment loaded.
    void LoadLevel();
    // What a level scene built now is built for: the track settings above, the current
    // assignment and its key.
    LevelSceneSettings SettingsForLevelScene() const;

    // --- seams ---

    void SetGameDataSource(GameDataSource source) { gameDataSource_ = std::move(source); }
    void SetRaceClock(RaceClock clock) { raceClock_ = std::move(clock); }
    // The holder of the player's records that the game uses.
    static GameDataSource DefaultGameDataSource();

    void Update() override;

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    void OnStartGame(const StartGameEvent& message);
    void OnFindMatch(const FindMatchEvent& message);
    void OnFindMatchCancel(const FindMatchCancelEvent& message);
    void OnJoinMatch(const JoinMatchEvent& message);
    void OnNoMatchFound(const NoMatchFoundEvent& message);
    void OnSwitchToSinglePlayer(const SwitchToSinglePlayerEvent& message);
    void OnWebSocketError(const WebSocketErrorEvent& message);
    void OnNetworkError(const NetworkErrorEvent& message);
    void OnWorldUpdate(const WorldUpdateEvent& message);
    void OnTotalDistance(const TotalDistanceEvent& message);
    void OnPlayerCollectedCoin(const PlayerCollectedCoinEvent& message);
    void OnGameFinished(const GameFinishedEvent& message);
    void OnPlayerReachedFinish(const PlayerReachedFinishEvent& message);
    void OnServerInfo(const ServerInfoEvent& message);
    void OnPlayerDisconnect(const PlayerDisconnectEvent& message);

    template <auto Handler>
    void Wire(bool subscribe);
    void WireHandlers(bool subscribe);

    rampion::GameData& PlayerData() const;
    std::chrono::system_clock::time_point Now() const;
    RaceState::Clock ClockOfRace() const;
    MatchRequestFlow::ServerSwitch SwitchOfServers() const;
    // The scene object, while it still exists.
    void Activate(const engine::WeakRef& object, bool active) const;
    ScoringRules Rules() const { return ScoringRules{pointsPerCoin, pointsPerSecond, diamondPerPoints}; }
    engine::Routine LoadLevelAfter(float seconds);

    GameDataSource gameDataSource_ = DefaultGameDataSource();
    RaceClock raceClock_;

    // The controller's three jobs: getting a match, following its race, scoring its finish.
    MatchRequestFlow request_;
    RaceState race_;
    RaceScoring scoring_;
    std::deque<ServerInfoEvent> serverInfos_;
    engine::WeakRef serverSimulator_;
    engine::WeakRef serverCommunication_;
};

}  // namespace rampion
