/*
 * Steers a match from the search for opponents to the finish by passing published messages on to
 * three helpers. request_ handles the search and the choice between online and simulated server,
 * race_ holds the assignment and the running race, and scoring_ settles the result. An accepted
 * assignment is stored in race_ and its key in encData; after a short delay the level scene is
 * requested, and SettingsForLevelScene bundles both with the tuning values. Handlers are
 * subscribed on awake and unsubscribed on destroy. Server notices wait in a queue until
 * GetServerInfo takes them.
 */
#include "game/match/GameController.h"

#include "shared/foundation/WrapArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/SceneObjectUtils.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/RandomSeed.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"
#include "shared/net/ProtocolRecords.h"
#include "shared/persistence/SeededRandom.h"
#include "game/persistence/StorageController.h"

namespace rampion {
namespace {

constexpr const char* kServerSimulator = "Server Simulator";
constexpr const char* kServerCommunication = "Server Communication";
constexpr float kLoadLevelDelay = 0.5f;
// Compared with LevelFinishedCount by "less than": counts 0, 1 and 2 are tutorial races, and from
// 3 on the tutorial is over.
constexpr int32_t kTutorialRaces = 3;

}  // namespace

// The assignment and the key arrive before the level scene is loaded and are read for building it,
// so the controller has to outlive the scene change.
GameController::GameController() { dontDestroyOnLoad = true; }

// The live records of the storage holder. Until the holder is a scene singleton of its own, one
// holder for the whole run serves.
GameController::GameDataSource GameController::DefaultGameDataSource() {
    // The holder is looked up on each call instead of being captured, so a holder that appears or
    // goes later is noticed.
    return []() -> rampion::GameData& {
        if (StorageController* holder = StorageController::Instance()) return holder->GameData();
        // Only while the game shuts down, after the holder is gone: nothing of this is saved.
        static rampion::GameData detached;
        return detached;
    };
}

rampion::GameData& GameController::PlayerData() const { return gameDataSource_(); }

// An injected raceClock_ takes precedence; without one the system's wall clock is used.
std::chrono::system_clock::time_point GameController::Now() const {
    return raceClock_ ? raceClock_() : std::chrono::system_clock::now();
}

// Bound afresh on every call: a copy of the controller (the engine copies components) must not
// reach back into the original.
RaceState::Clock GameController::ClockOfRace() const {
    return [this] { return Now(); };
}

// The two server objects always get opposite states: true turns communication on and the simulator
// off, false the reverse. The returned function captures this, so it must not be kept beyond the
// controller's life.
MatchRequestFlow::ServerSwitch GameController::SwitchOfServers() const {
    return [this](bool multiPlayer) {
        Activate(serverCommunication_, multiPlayer);
        Activate(serverSimulator_, !multiPlayer);
    };
}

// --- life cycle ---

void GameController::OnSingletonAwake() {
    ShowShop = false;
    ShowIntro = true;
    // The two server objects keep the activation the scene gave them until the first request.
    request_.Restart();
    serverSimulator_ = SceneObjectUtils::Find(kServerSimulator);
    serverCommunication_ = SceneObjectUtils::Find(kServerCommunication);
    // Wired last, so that no message reaches a handler before the request state is reset and the
    // server objects are looked up.
    WireHandlers(true);
}

void GameController::OnSingletonDestroy() {
    WireHandlers(false);
    serverSimulator_.Reset();
    serverCommunication_.Reset();
}

// The handler is a template argument, so subscribing and unsubscribing are bound to name the same
// member function.
template <auto Handler>
void GameController::Wire(bool subscribe) {
    if (subscribe)
        NotificationCenter::Subscribe<Handler>(this);
    else
        NotificationCenter::Unsubscribe<Handler>(this);
}

// One list serves both directions. A handler added here is also removed on destroy; one subscribed
// elsewhere would need its own removal.
void GameController::WireHandlers(bool subscribe) {
    Wire<&GameController::OnStartGame>(subscribe);
    Wire<&GameController::OnFindMatch>(subscribe);
    Wire<&GameController::OnFindMatchCancel>(subscribe);
    Wire<&GameController::OnJoinMatch>(subscribe);
    Wire<&GameController::OnNoMatchFound>(subscribe);
    Wire<&GameController::OnSwitchToSinglePlayer>(subscribe);
    Wire<&GameController::OnWebSocketError>(subscribe);
    Wire<&GameController::OnNetworkError>(subscribe);
    Wire<&GameController::OnWorldUpdate>(subscribe);
    Wire<&GameController::OnTotalDistance>(subscribe);
    Wire<&GameController::OnPlayerCollectedCoin>(subscribe);
    Wire<&GameController::OnGameFinished>(subscribe);
    Wire<&GameController::OnPlayerReachedFinish>(subscribe);
    Wire<&GameController::OnServerInfo>(subscribe);
    Wire<&GameController::OnPlayerDisconnect>(subscribe);
}

void GameController::Update() {
    // The race clock moves on before UpdateEvent goes out, so listeners of the tick run after this
    // frame's clock step.
    race_.TickClock(ClockOfRace());
    NotificationCenter::Publish(UpdateEvent(engine::Time::time(), engine::Time::deltaTime()));
}

// --- operations ---

void GameController::Activate(const engine::WeakRef& object, bool active) const {
    // The objects may belong to a scene that has been unloaded since they were looked up.
    if (engine::GameObject* alive = object.Get()) alive->SetActive(active);
}

void GameController::SetMultiPlayer(bool multiPlayer) { request_.SetMultiPlayer(multiPlayer, SwitchOfServers()); }

void GameController::SwitchToSinglePlayer() { request_.SwitchToSinglePlayer(); }

bool GameController::IsInTutorialMode() const { return PlayerData().LevelFinishedCount < kTutorialRaces; }

// Takes the oldest notice out of the queue, so each one is handed out once and in order of
// arrival. An empty queue gives nullopt.
std::optional<ServerInfoEvent> GameController::GetServerInfo() {
    if (serverInfos_.empty()) return std::nullopt;
    ServerInfoEvent oldest = std::move(serverInfos_.front());
    serverInfos_.pop_front();
    return oldest;
}

void GameController::AddToFinishedPlayers(int32_t index) { race_.AddToFinishedPlayers(index); }

void GameController::LoadLevel() {
    // The local shared pointer keeps the assignment alive while listeners of LoadSceneEvent run,
    // even if one of them causes race_ to replace it.
    const std::shared_ptr<const JoinMatchMessage> assignment = race_.Assignment();
    if (assignment == nullptr || !assignment->levelProperties) {
        engine::log::Warning("LoadLevel: no match assignment with a level");
        return;
    }
    NotificationCenter::Publish(LoadSceneEvent(assignment->levelProperties->type));
}

LevelSceneSettings GameController::SettingsForLevelScene() const {
    LevelSceneSettings settings;
    TrackMatchSettings& track = settings.track;
    track.tileCount = tileCount;
    track.maxHeightLevel = maxHeightLevel;
    track.obstacleProbability = obstacleProbability;
    track.collectibleProbability = collectibleProbability;
    track.speedServerTimeOut = speedServerTimeOut;
    track.speedCorrectionFactor = speedCorrectionFactor;
    track.speedCatchUpFactor = speedCatchUpFactor;
    // May be null when no match was joined; track.level then keeps its default value.
    settings.assignment = race_.Assignment();
    // An assignment without a level carries no seeds to build from.
    if (settings.assignment && settings.assignment->levelProperties) track.level = *settings.assignment->levelProperties;
    settings.key = encData;
    return settings;
}

// The assignment is read after the wait, not before it, so the level loaded is that of the
// assignment held at that moment.
engine::Routine GameController::LoadLevelAfter(float seconds) {
    co_await engine::Wait(seconds);
    LoadLevel();
}

// --- the match request ---

void GameController::OnStartGame(const StartGameEvent&) {
    const rampion::GameData& data = PlayerData();
    request_.RequestMatch(data.PlayerName, data.OutfitName);
}

void GameController::OnFindMatch(const FindMatchEvent& message) {
    request_.OnFindMatch(message, IsInTutorialMode(), PlayerData().InfoSequence, SwitchOfServers());
}

void GameController::OnFindMatchCancel(const FindMatchCancelEvent&) {
    request_.Cancel();
    race_.StopUpdates();
}

void GameController::OnNoMatchFound(const NoMatchFoundEvent&) { SwitchToSinglePlayer(); }

// Unlike OnNoMatchFound, this path hands request_ the server switch along with the mode.
void GameController::OnSwitchToSinglePlayer(const SwitchToSinglePlayerEvent&) { SetMultiPlayer(false); }

void GameController::OnWebSocketError(const WebSocketErrorEvent&) { request_.OnWebSocketError(); }

void GameController::OnNetworkError(const NetworkErrorEvent&) {
    engine::log::Error("OnNetworkError");
    race_.OnNetworkError();
}

// --- the assignment ---

void GameController::OnJoinMatch(const JoinMatchEvent& message) {
    // An empty result means the message was not accepted: race_ and encData stay as they were and
    // no level is loaded.
    std::optional<MatchRequestFlow::Accepted> accepted = request_.Accept(message, RandomSeed);
    if (!accepted) return;
    race_.Join(accepted->assignment);
    // An assignment without a level is kept, but there is nothing to race.
    if (!accepted->key) return;
    // Stored before the load routine starts, because SettingsForLevelScene reads encData when the
    // level scene asks for its settings.
    encData = std::move(*accepted->key);
    NotificationCenter::Publish(ShowLevelLoadingEvent());
    StartRoutine(LoadLevelAfter(kLoadLevelDelay));
}

void GameController::OnTotalDistance(const TotalDistanceEvent& message) {
    race_.SetTotals(message.Meter, message.Seconds);
}

void GameController::OnPlayerCollectedCoin(const PlayerCollectedCoinEvent& message) { race_.SetCoins(message.Coins); }

void GameController::OnGameFinished(const GameFinishedEvent&) { race_.OnLocalFinishLine(); }

// --- the race ---

void GameController::OnWorldUpdate(const WorldUpdateEvent& message) {
    // The mode is passed as a function, so race_ reads its value at the moment it needs it, not
    // when the update arrives.
    race_.OnWorldUpdate(message.Update, ClockOfRace(), [this] { return MultiPlayer(); });
}

// The message serves only as the signal. Its place and runner count are ignored; the place comes
// from race_, like the time and the coins.
void GameController::OnPlayerReachedFinish(const PlayerReachedFinishEvent&) {
    FinishedRace race;
    race.seconds = race_.Seconds();
    race.coins = race_.Coins();
    race.totalSeconds = race_.TotalSeconds();
    race.place = race_.LocalPlace();
    // Decided once, before this race is counted: the race that ends the tutorial is still one.
    const bool tutorial = IsInTutorialMode();
    // The finishing order goes in as a function, so scoring_ decides when the snapshot is taken.
    scoring_.OnLocalRunnerFinished(Rules(), race, tutorial, MultiPlayer(), race_.PlayerIndex(),
                                   [this] { return race_.FinishedPlayersSnapshot(); }, PlayerData());
}

// --- notices ---

void GameController::OnServerInfo(const ServerInfoEvent& message) {
    engine::log::Info("OnServerInfo: " + message.Message);
    // Stored as a copy, since the message is only lent for the duration of the publish.
    serverInfos_.push_back(message);
}

void GameController::OnPlayerDisconnect(const PlayerDisconnectEvent&) {
    // The race link handles the pause itself; the controller only listens.
}

}  // namespace rampion
