#include "game/match/GameController.h"

#include "shared/foundation/WrapArithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/SceneObjectUtils.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"
#include "shared/net/LobbyMessages.h"
#include "shared/net/ProtocolRecords.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/RandomSeed.h"
#include "shared/persistence/SeededRandom.h"
#include "game/persistence/StorageController.h"

namespace rampion {
namespace {

constexpr const char* kServerSimulator = "Server Simulator";
constexpr const char* kServerCommunication = "Server Communication";
// The level every request names; the level actually raced is the one the assignment names.
constexpr const char* kRequestedLevel = "Wildwest";
constexpr int32_t kCountDownStart = -6000;
constexpr int32_t kCountDownStep = 1000;
constexpr float kLoadLevelDelay = 0.5f;
constexpr size_t kSecretSize = 9;
constexpr size_t kFallbackKeyLength = 128;
constexpr int32_t kTutorialRaces = 3;

// The points arithmetic is 32-bit with wrap-around, as on every other client of the game.
using wrap::Add;
using wrap::Mul;
using wrap::Sub;

// Strict Base64: whole groups of four, at most two '=' at the end. None for anything else.
std::optional<std::vector<uint8_t>> DecodeBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty()) return std::vector<uint8_t>();
    std::vector<uint8_t> bytes(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    bytes.resize(static_cast<size_t>(written) - padding);
    return bytes;
}

int32_t LittleEndianInt32(const std::vector<uint8_t>& bytes, size_t offset) {
    const uint32_t value = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                           static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                           static_cast<uint32_t>(bytes[offset + 3]) << 24;
    return static_cast<int32_t>(value);
}

// "mm:ss" of the minutes and seconds of the elapsed time; the hours are not shown, so the text
// starts again at "00:00" after "59:59".
std::string FormatClock(int64_t wholeSeconds) {
    const int64_t magnitude = std::llabs(wholeSeconds);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(magnitude / 60 % 60),
                  static_cast<int>(magnitude % 60));
    return text;
}

}  // namespace

GameController::GameController() { dontDestroyOnLoad = true; }

// The live records of the storage holder. Until the holder is a scene singleton of its own, one
// holder for the whole run serves.
GameController::GameDataSource GameController::DefaultGameDataSource() {
    return []() -> rampion::GameData& {
        if (StorageController* holder = StorageController::Instance()) return holder->GameData();
        // Only while the game shuts down, after the holder is gone: nothing of this is saved.
        static rampion::GameData detached;
        return detached;
    };
}

rampion::GameData& GameController::PlayerData() const { return gameDataSource_(); }

std::chrono::system_clock::time_point GameController::Now() const {
    return raceClock_ ? raceClock_() : std::chrono::system_clock::now();
}

// --- life cycle ---

void GameController::OnSingletonAwake() {
    ShowShop = false;
    ShowIntro = true;
    // The two server objects keep the activation the scene gave them until the first request.
    multiPlayer_ = true;
    serverSimulator_ = SceneObjectUtils::Find(kServerSimulator);
    serverCommunication_ = SceneObjectUtils::Find(kServerCommunication);
    WireHandlers(true);
}

void GameController::OnSingletonDestroy() {
    WireHandlers(false);
    serverSimulator_.Reset();
    serverCommunication_.Reset();
}

template <auto Handler>
void GameController::Wire(bool subscribe) {
    if (subscribe)
        NotificationCenter::Subscribe<Handler>(this);
    else
        NotificationCenter::Unsubscribe<Handler>(this);
}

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
    if (gameStarted_) {
        const auto elapsed = Now() - gameStartTime_;
        const int64_t whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
        if (whole != seconds_) {
            NotificationCenter::Publish(CurrentTimeEvent(FormatClock(whole)));
            seconds_ = static_cast<int32_t>(whole);
        }
    }
    NotificationCenter::Publish(UpdateEvent(engine::Time::time(), engine::Time::deltaTime()));
}

// --- operations ---

void GameController::Activate(const engine::WeakRef& object, bool active) const {
    // The objects may belong to a scene that has been unloaded since they were looked up.
    if (engine::GameObject* alive = object.Get()) alive->SetActive(active);
}

void GameController::SetMultiPlayer(bool multiPlayer) {
    multiPlayer_ = multiPlayer;
    Activate(serverCommunication_, multiPlayer);
    Activate(serverSimulator_, !multiPlayer);
}

void GameController::SwitchToSinglePlayer() {
    NotificationCenter::Publish(SwitchToSinglePlayerEvent());
    // Held here as well: a listener may send a new request while this one is delivered.
    if (const std::shared_ptr<const SendMessageEvent> request = sendMessageEvent_)
        NotificationCenter::Publish(*request);
}

bool GameController::IsInTutorialMode() const { return PlayerData().LevelFinishedCount < kTutorialRaces; }

std::optional<ServerInfoEvent> GameController::GetServerInfo() {
    if (serverInfos_.empty()) return std::nullopt;
    ServerInfoEvent oldest = std::move(serverInfos_.front());
    serverInfos_.pop_front();
    return oldest;
}

PlayerPropertiesList GameController::FinishedPlayersSnapshot() const {
    // Listeners may keep the list; later finishers must not change what they were shown.
    auto snapshot = std::make_shared<std::vector<PlayerProperties>>();
    snapshot->reserve(finishedPlayers_.size());
    for (const auto& player : finishedPlayers_) snapshot->push_back(*player);
    return snapshot;
}

void GameController::AddToFinishedPlayers(int32_t index) {
    const std::shared_ptr<const JoinMatchMessage> assignment = joinMatchMessage_;
    if (assignment == nullptr) return;
    const std::vector<PlayerProperties>& players = assignment->players;
    if (finishedPlayers_.size() >= players.size()) {
        if (allPlayersFinished_) return;
        allPlayersFinished_ = true;
        NotificationCenter::Publish(AllPlayersFinishedEvent());
    }
    for (const PlayerProperties& player : players) {
        if (player.index != index) continue;
        // The entry itself, not an equal one: the order holds the assignment's own records.
        const auto same = [&player](const std::shared_ptr<const PlayerProperties>& finished) {
            return finished.get() == &player;
        };
        if (std::any_of(finishedPlayers_.begin(), finishedPlayers_.end(), same)) continue;
        finishedPlayers_.push_back(std::shared_ptr<const PlayerProperties>(assignment, &player));
        if (index == playerIndex_) {
            NotificationCenter::Publish(PlayerReachedFinishEvent(static_cast<int32_t>(finishedPlayers_.size()),
                                                                 static_cast<int32_t>(players.size())));
        } else {
            NotificationCenter::Publish(OtherPlayerReachedFinishEvent(index));
            NotificationCenter::Publish(UpdateFinishedScreenEvent(playerIndex_, FinishedPlayersSnapshot()));
        }
    }
}

void GameController::LoadLevel() {
    if (joinMatchMessage_ == nullptr || !joinMatchMessage_->levelProperties) {
        engine::log::Warning("LoadLevel: no match assignment with a level");
        return;
    }
    NotificationCenter::Publish(LoadSceneEvent(joinMatchMessage_->levelProperties->type));
}

engine::Routine GameController::LoadLevelAfter(float seconds) {
    co_await engine::Wait(seconds);
    LoadLevel();
}

// --- the match request ---

void GameController::OnStartGame(const StartGameEvent&) {
    const rampion::GameData& data = PlayerData();
    NotificationCenter::Publish(FindMatchEvent(LevelType::GetServerType(kRequestedLevel),
                                               PlayerType::GetServerType(data.PlayerName), data.OutfitName));
}

void GameController::OnFindMatch(const FindMatchEvent& message) {
    processJoinMatchMessage_ = true;
    SetMultiPlayer(!IsInTutorialMode());
    auto request = std::make_shared<const FindMatchMessage>(engine::Platform::Version(),
                                                            engine::Platform::SystemLanguage(), message.Level,
                                                            message.PlayerType, message.PlayerOutfit,
                                                            PlayerData().InfoSequence);
    const auto send = std::make_shared<const SendMessageEvent>(std::move(request));
    sendMessageEvent_ = send;
    NotificationCenter::Publish(*send);
}

void GameController::OnFindMatchCancel(const FindMatchCancelEvent&) {
    processJoinMatchMessage_ = false;
    processWorldUpdate_ = false;
}

void GameController::OnNoMatchFound(const NoMatchFoundEvent&) { SwitchToSinglePlayer(); }

void GameController::OnSwitchToSinglePlayer(const SwitchToSinglePlayerEvent&) { SetMultiPlayer(false); }

void GameController::OnWebSocketError(const WebSocketErrorEvent&) {
    engine::log::Error("OnWebSocketError");
    if (processJoinMatchMessage_) SwitchToSinglePlayer();
}

void GameController::OnNetworkError(const NetworkErrorEvent&) {
    engine::log::Error("OnNetworkError");
    gameStarted_ = false;
    processWorldUpdate_ = false;
}

// --- the assignment ---

void GameController::DeriveEncData(const std::string& secret) {
    const std::optional<std::vector<uint8_t>> bytes = DecodeBase64(secret);
    int32_t seed1 = 0;
    int32_t seed2 = 0;
    size_t length = 0;
    const bool nineBytes = bytes && bytes->size() == kSecretSize;
    if (nineBytes && (*bytes)[8] != 0) {
        seed1 = LittleEndianInt32(*bytes, 0);
        seed2 = LittleEndianInt32(*bytes, 4);
        length = (*bytes)[8];
    } else {
        // The race still runs; it only cannot talk to a server that expects the proper key. A key
        // of length 0 would scramble nothing and send every race in the clear: as broken as a
        // secret of the wrong size.
        engine::log::Error(nineBytes ? "secret with a key length of 1 to 255 expected!"
                                     : "secret with 9 bytes expected!");
        seed1 = RandomSeed();
        seed2 = RandomSeed();
        length = kFallbackKeyLength;
    }
    Random1 generator(seed1, seed2);
    encData.resize(length);
    for (uint8_t& byte : encData) byte = static_cast<uint8_t>(generator.Next(256));
}

void GameController::OnJoinMatch(const JoinMatchEvent& message) {
    if (!processJoinMatchMessage_ || message.Message == nullptr) return;

    duration_ = kCountDownStart;
    countDownStarted_ = false;
    gameStarted_ = false;
    gameFinished_ = false;
    processWorldUpdate_ = true;

    // The published assignment is shared and immutable; the controller keeps its own copy, whose
    // names it turns into the client's form for everyone who reads JoinMatch() from now on.
    auto assignment = std::make_shared<JoinMatchMessage>(*message.Message);
    joinMatchMessage_ = assignment;
    playerIndex_ = assignment->myIndex;
    if (!assignment->levelProperties) return;

    assignment->levelProperties->type = LevelType::GetClientType(assignment->levelProperties->type);
    for (PlayerProperties& player : assignment->players) player.type = PlayerType::GetClientType(player.type);

    DeriveEncData(assignment->secret);

    NotificationCenter::Publish(ShowLevelLoadingEvent());
    StartRoutine(LoadLevelAfter(kLoadLevelDelay));
}

void GameController::OnTotalDistance(const TotalDistanceEvent& message) {
    totalMeters_ = message.Meter;
    totalSeconds_ = message.Seconds;
}

void GameController::OnPlayerCollectedCoin(const PlayerCollectedCoinEvent& message) { coins_ = message.Coins; }

void GameController::OnGameFinished(const GameFinishedEvent&) {
    gameStarted_ = false;
    gameFinished_ = true;
}

// --- the race ---

void GameController::OnWorldUpdate(const WorldUpdateEvent& message) {
    if (!processWorldUpdate_ || message.Update == nullptr) return;
    const std::shared_ptr<const WorldUpdate> update = message.Update;
    const std::vector<PlayerUpdate>& runners = update->Players;
    // A runner whose position is unknown has not reached anything.
    const auto reachedFinish = [this](const PlayerUpdate& runner) {
        return runner.Position && runner.Position->Z >= static_cast<float>(totalMeters_);
    };

    if (gameFinished_) {
        for (const PlayerUpdate& runner : runners)
            if (reachedFinish(runner)) AddToFinishedPlayers(runner.Index);
        return;
    }

    if (update->Tick == 0 && static_cast<int64_t>(update->Duration) >= static_cast<int64_t>(duration_) + kCountDownStep) {
        if (!countDownStarted_) {
            NotificationCenter::Publish(CountDownStartedEvent());
            countDownStarted_ = true;
        }
        duration_ += kCountDownStep;
        NotificationCenter::Publish(CountDownEvent(duration_ / -kCountDownStep));
    }

    if (gameStarted_ && multiPlayer_) {
        if (const std::shared_ptr<const JoinMatchMessage> assignment = joinMatchMessage_) {
            for (const PlayerProperties& player : assignment->players) {
                const bool present = std::any_of(runners.begin(), runners.end(),
                                                 [&](const PlayerUpdate& runner) { return runner.Index == player.index; });
                if (!present) NotificationCenter::Publish(PlayerLeftEvent(player.index));
            }
        }
    }

    if (!gameStarted_ && update->Tick > 0) {
        gameStarted_ = true;
        gameStartTime_ = Now();
        seconds_ = 0;
        coins_ = 0;
        allPlayersFinished_ = false;
        finishedPlayers_.clear();
        NotificationCenter::Publish(GameStartedEvent());
    }

    for (const PlayerUpdate& runner : runners) {
        // Points into the update it came from; a listener that keeps it keeps the whole update.
        NotificationCenter::Publish(PlayerUpdateEvent(std::shared_ptr<const PlayerUpdate>(update, &runner)));
        if (runner.Index == playerIndex_ && runner.Position)
            NotificationCenter::Publish(
                UpdateTilePositionEvent(runner.Position->Z, runner.Direction ? runner.Direction->Z : 0.0f));
        if (reachedFinish(runner)) AddToFinishedPlayers(runner.Index);
    }
}

void GameController::OnPlayerReachedFinish(const PlayerReachedFinishEvent&) {
    rampion::GameData& data = PlayerData();
    const int32_t oldPoints = data.PointCount;
    const int32_t oldDiamonds = data.DiamondCount;

    // The full reference time when the race took no longer than it, falling linearly to nothing
    // at twice the reference time.
    const int32_t reference = totalSeconds_;
    const int32_t twiceReference = Mul(2, reference);
    const int32_t timeBonusSeconds =
        Sub(twiceReference, std::min(std::max(seconds_, reference), twiceReference));
    const int32_t newPoints =
        Add(Add(oldPoints, Mul(pointsPerCoin, coins_)), Mul(pointsPerSecond, timeBonusSeconds));

    int32_t place = 0;
    for (size_t i = 0; i < finishedPlayers_.size(); ++i) {
        if (finishedPlayers_[i]->index == playerIndex_) {
            place = static_cast<int32_t>(i) + 1;
            break;
        }
    }
    const int32_t placeDiamonds = place >= 1 && place <= 3 ? 4 - place : 0;

    // Decided once, before this race is counted: the race that ends the tutorial is still one.
    const bool tutorial = IsInTutorialMode();
    if (!tutorial) {
        if (diamondPerPoints > 0) {
            data.PointCount = newPoints % diamondPerPoints;
            data.DiamondCount = Add(data.DiamondCount, Add(placeDiamonds, newPoints / diamondPerPoints));
        } else {
            // A scene without a conversion rate converts nothing.
            data.PointCount = newPoints;
            data.DiamondCount = Add(data.DiamondCount, placeDiamonds);
        }
    }
    data.LevelFinishedCount = Add(data.LevelFinishedCount, 1);
    // Read before publishing: the listeners of the save may hand the holder new records.
    const int32_t runs = data.LevelFinishedCount;
    const int32_t diamonds = data.DiamondCount;
    NotificationCenter::Publish(SaveDataEvent());

    NotificationCenter::Publish(ShowFinishedScreenEvent(seconds_, pointsPerSecond, coins_, pointsPerCoin,
                                                        placeDiamonds, diamondPerPoints, oldPoints, newPoints,
                                                        oldDiamonds, playerIndex_, FinishedPlayersSnapshot()));

    engine::Analytics::CustomEvent("Rampion.LevelFinished",
                                   {{"TutorialPos", tutorial ? place : 0},
                                    {"NPCPos", !tutorial && !multiPlayer_ ? place : 0},
                                    {"ServerPos", !tutorial && multiPlayer_ ? place : 0},
                                    {"Runs", runs},
                                    {"Diamonds", diamonds}});
}

// --- notices ---

void GameController::OnServerInfo(const ServerInfoEvent& message) {
    engine::log::Info("OnServerInfo: " + message.Message);
    serverInfos_.push_back(message);
}

void GameController::OnPlayerDisconnect(const PlayerDisconnectEvent&) {
    // The race link handles the pause itself; the controller only listens.
}

}  // namespace rampion
