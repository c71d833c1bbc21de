/*
 * Plays the server for a race without a network: it turns the client's match request into an
 * assignment and then feeds the running level with world updates. OnSendMessage schedules
 * JoinMatch, which settles sceneName and the roster and passes them as JSON to the lobby's
 * handler. When a scene of that name loads, OnSceneLoaded resets the match state and collects the
 * drivers, and Update then publishes one WorldUpdateEvent per frame. Positions arriving between
 * frames are kept in fields that the next Update reads. A new request or the menu scene clears
 * sendWorldUpdate, which stops the updates.
 */
#include "game/opponents/ServerSimulator.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <openssl/evp.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/match/GameController.h"
#include "game/net/MessageHandlers.h"
#include "game/opponents/OtherPlayerSimulator.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SpeedController.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"
#include "shared/net/EventPayload.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "shared/persistence/RandomSeed.h"

namespace rampion {
namespace {

constexpr const char* kMatchId = "spoj";
constexpr const char* kLoopbackHost = "localhost";
constexpr const char* kMatchPort = "8972";
constexpr int32_t kUpdateInterval = 40;
constexpr uint8_t kKeyLength = 128;
constexpr double kTwoTo31 = 2147483648.0;
// .NET-style ticks (100 ns since the first day of year 1) of the Unix epoch: the engine's random
// source is seeded from the low 32 bits of the wall clock in that count.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;

// A scripted roster of the tutorial races.
struct FixedRoster {
    const char* level;
    const char* character;
    const char* npcCharacter;
    const char* npcNickname;
};
// Indexed by the number of levels finished: 0 gives Wildwest, 1 Wallstreet, 2 Planet. From 3 on
// JoinMatch draws at random, so the order of the rows matters.
constexpr FixedRoster kTutorialRosters[] = {
    {"Wildwest", "Tamarek", "Big Tumbleweed", "Gefährte"},
    {"Wallstreet", "Haeberle", "Ansgar", "Ansgar"},
    {"Planet", "Pinn", "Zwacky", "Zwacky"},
};
constexpr const char* kTestNpc = "Big Tumbleweed";

// Appends the bit pattern lowest byte first, whatever the byte order of the machine: 1.0f has the
// bits 0x3F800000 and gives 00 00 80 3F.
void AppendFloatBytes(std::vector<uint8_t>& bytes, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    // Base64 makes four characters of every three bytes or part of three: the 9 bytes of the match
    // secret give 4 * ((9 + 2) / 3) = 12. EVP_EncodeBlock also writes a closing NUL, which lands
    // on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(std::max(written, 0)));
    return text;
}

// The characters an opponent of a random roster may be: the first six of the table, without the
// local runner's.
std::vector<std::string> NpcCandidates(const std::string& playerType) {
    std::vector<std::string> candidates;
    for (int i = 0; i < ServerSimulator::kNpcCharacterChoices; ++i) {
        const std::string& character = PlayerType::GetClientTypeByIndex(i);
        if (character != playerType && std::find(candidates.begin(), candidates.end(), character) == candidates.end())
            candidates.push_back(character);
    }
    return candidates;
}

PlayerProperties Runner(const std::string& character, std::string outfit, std::string nickname, int32_t index) {
    PlayerProperties player;
    player.type = PlayerType::GetServerType(character);
    player.outfit = std::move(outfit);
    player.nickname = std::move(nickname);
    player.index = index;
    return player;
}

}  // namespace

ServerSimulator::ServerSimulator() : gameDataSource_(GameController::DefaultGameDataSource()) {}

// The engine's seconds are counted from the Unix epoch, the fixed moment of this clock: 2.5 s of
// unscaled time read as 00:00:02.5 on 1 January 1970.
ServerSimulator::WallClock ServerSimulator::EngineTimeClock() {
    return [] {
        const auto since = std::chrono::duration<double>(engine::Time::unscaledTime());
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
    };
}

std::chrono::system_clock::time_point ServerSimulator::Now() const {
    return wallClock_ ? wallClock_() : std::chrono::system_clock::now();
}

// --- life cycle ---

void ServerSimulator::OnSingletonAwake() {
    // Each use of the component below checks for null, so without it the updates still go out;
    // speed then keeps the value read when the level was loaded.
    speedController = GetComponent<SpeedController>();
    if (speedController == nullptr) engine::log::Error("SpeedController not found on " + gameObject()->name());
    // Subscribed as soon as it exists rather than on its first frame: the match controller may
    // switch the object on and hand it the outstanding request within one and the same call.
    Wire(true);
}

void ServerSimulator::OnSingletonDestroy() { Wire(false); }

void ServerSimulator::Wire(bool subscribe) {
    if (subscribe == subscribed_) return;
    subscribed_ = subscribe;
    if (subscribe) {
        NotificationCenter::Subscribe<&ServerSimulator::OnSendMessage>(this);
        NotificationCenter::Subscribe<&ServerSimulator::OnSceneLoaded>(this);
        NotificationCenter::Subscribe<&ServerSimulator::OnCurrentMeter>(this);
        NotificationCenter::Subscribe<&ServerSimulator::OnPlayerStumble>(this);
        NotificationCenter::Subscribe<&ServerSimulator::OnPlayerCollectedSpeedBuff>(this);
        NotificationCenter::Subscribe<&ServerSimulator::OnPlayerPosition>(this);
    } else {
        // Must name the same handlers as the list above: one left out here would leave a
        // subscription for a destroyed object.
        NotificationCenter::Unsubscribe<&ServerSimulator::OnSendMessage>(this);
        NotificationCenter::Unsubscribe<&ServerSimulator::OnSceneLoaded>(this);
        NotificationCenter::Unsubscribe<&ServerSimulator::OnCurrentMeter>(this);
        NotificationCenter::Unsubscribe<&ServerSimulator::OnPlayerStumble>(this);
        NotificationCenter::Unsubscribe<&ServerSimulator::OnPlayerCollectedSpeedBuff>(this);
        NotificationCenter::Unsubscribe<&ServerSimulator::OnPlayerPosition>(this);
    }
}

// --- the match request ---

void ServerSimulator::OnSendMessage(const SendMessageEvent& message) {
    const GameController* controller = GameController::Instance();
    if (controller != nullptr && controller->MultiPlayer()) return;
    if (message.Message == nullptr || std::strcmp(message.Message->TypeName(), FindMatchMessage::kTypeName) != 0)
        return;
    // Stops the updates of a race still running before JoinMatch replaces its scene name and
    // roster.
    sendWorldUpdate = false;
    StartRoutine(JoinMatchAfter(kJoinDelay));
}

engine::Routine ServerSimulator::JoinMatchAfter(float seconds) {
    co_await engine::Wait(seconds);
    JoinMatch();
}

// Gives the three roster lists the same length and empties the slots left from an earlier race.
// JoinMatch walks all three by the size of npcType, so they must be resized together. A negative
// count gives empty lists.
void ServerSimulator::CreateArrays(int count) {
    const auto size = static_cast<size_t>(std::max(count, 0));
    npcType.assign(size, std::string());
    npcName.assign(size, std::string());
    npcOutfit.assign(size, std::string());
}

std::string ServerSimulator::SelectNpcType(const std::string& playerType, int index) {
    const auto taken = [&](const std::string& character) {
        if (character == playerType) return true;
        // Only the slots before index count, as the later ones have not been drawn yet. The roster
        // must therefore be filled in ascending order, as JoinMatch does.
        for (int i = 0; i < index && i < static_cast<int>(npcType.size()); ++i)
            if (npcType[static_cast<size_t>(i)] == character) return true;
        return false;
    };
    // Drawing again and again would never end if every choice were taken.
    const std::vector<std::string> candidates = NpcCandidates(playerType);
    // all_of is true for an empty list as well, so having no candidates at all also ends here.
    if (std::all_of(candidates.begin(), candidates.end(), taken)) {
        engine::log::Error("No character left for computer opponent " + std::to_string(index));
        return {};
    }
    for (;;) {
        const std::string& character = PlayerType::GetClientTypeByIndex(engine::Random::Range(0, kNpcCharacterChoices));
        if (!taken(character)) return character;
    }
}

std::string ServerSimulator::NpcNickname(const std::string& character) {
    static const std::pair<const char*, const char*> kNicknames[] = {
        {"Haeberle", "Häberle"}, {"Tamarek", "Anführer"}, {"Big Tumbleweed", "Gefährte"},
        {"Sepperl", "Regent"},   {"Lisette", "Regentin"}, {"Goesta", "Gösta"},
    };
    // A character without an entry goes by its own name: Goesta becomes Gösta, Zwacky stays
    // Zwacky.
    for (const auto& [name, nickname] : kNicknames)
        if (character == name) return nickname;
    return character;
}

// Settles the roster in one of three ways: forceTestScene keeps the test level with one fixed
// opponent, a finished count of 0 to 2 picks a tutorial row, and everything else draws level and
// opponents at random. Each way sizes npcType, npcName and npcOutfit through CreateArrays, and the
// player list is built from them at the end.
void ServerSimulator::JoinMatch() {
    GameController* controller = GameController::Instance();
    if (controller == nullptr) {
        engine::log::Error("ServerSimulator: no GameController to take the match settings from");
        return;
    }
    const rampion::GameData& data = gameDataSource_();

    // Nanoseconds divided by 100 are ticks: one second after the epoch adds 10,000,000. The seed
    // is set before the draws for the secret, the level and the characters, so the same clock
    // reading repeats them as long as game data and settings are the same.
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(Now().time_since_epoch()).count() / 100 +
                       kTicksAtUnixEpoch;
    engine::Random::InitState(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
    sceneName = testSceneName;

    auto message = std::make_shared<JoinMatchMessage>();
    message->id = kMatchId;
    message->host = kLoopbackHost;
    message->port = kMatchPort;
    message->myIndex = 0;
    message->updateInterval = kUpdateInterval;

    // The key that follows from the secret is never used offline; the secret only has to be
    // well-formed.
    std::vector<uint8_t> secret;
    AppendFloatBytes(secret, static_cast<float>(static_cast<double>(engine::Random::value()) * kTwoTo31));
    AppendFloatBytes(secret, static_cast<float>(static_cast<double>(engine::Random::value()) * kTwoTo31));
    secret.push_back(kKeyLength);
    message->secret = Base64(secret);

    // Copies, so a tutorial race can give the runner another character and outfit for this match
    // without touching the game data.
    std::string character = data.PlayerName;
    std::string outfit = data.OutfitName;
    const int32_t finished = data.LevelFinishedCount;
    if (forceTestScene) {
        CreateArrays(1);
        npcType[0] = kTestNpc;
        npcName[0] = kTestNpc;
        npcOutfit[0] = kNpcOutfit;
    } else if (finished >= 0 && finished < static_cast<int32_t>(std::size(kTutorialRosters))) {
        const FixedRoster& roster = kTutorialRosters[finished];
        sceneName = roster.level;
        character = roster.character;
        outfit = kNpcOutfit;
        CreateArrays(1);
        npcType[0] = roster.npcCharacter;
        npcName[0] = roster.npcNickname;
        npcOutfit[0] = kNpcOutfit;
    } else {
        sceneName = LevelType::GetClientTypeByIndex(engine::Random::Range(0, kRandomLevelChoices));
        int count = std::max(npcCount, 0);
        // If the runner is among the six table entries and these all differ, five candidates
        // remain, and an npcCount of 8 becomes 5. Without the cut SelectNpcType would run out and
        // return empty names for the rest.
        const int available = static_cast<int>(NpcCandidates(character).size());
        if (count > available) {
            engine::log::Warning("npcCount " + std::to_string(npcCount) + " exceeds the " + std::to_string(available) +
                                 " characters available for computer opponents; using " + std::to_string(available));
            count = available;
        }
        CreateArrays(count);
        for (int i = 0; i < count; ++i) {
            const auto slot = static_cast<size_t>(i);
            npcType[slot] = SelectNpcType(character, i);
            npcName[slot] = NpcNickname(npcType[slot]);
            npcOutfit[slot] = kNpcOutfit;
        }
    }

    LevelProperties level;
    level.type = LevelType::GetServerType(sceneName);
    level.seed1 = RandomSeed();
    level.seed2 = RandomSeed();
    level.obstacleProbability = static_cast<int32_t>(controller->obstacleProbability);
    level.collectibleProbability = static_cast<int32_t>(controller->collectibleProbability);
    level.maxHeightLevel = static_cast<int32_t>(controller->maxHeightLevel);
    level.tileCount = controller->IsInTutorialMode() ? controller->tileCountTutorial : controller->tileCount;
    message->levelProperties = level;

    message->players.push_back(Runner(character, outfit, data.NickName, 0));
    // Slot 0 of the roster becomes player 1, because index 0 belongs to the local runner, as
    // myIndex says above.
    for (size_t i = 0; i < npcType.size(); ++i)
        message->players.push_back(Runner(npcType[i], npcOutfit[i], npcName[i], static_cast<int32_t>(i) + 1));

    // The lobby's own path: the assignment travels as the lobby's JSON to the lobby's join
    // handler, so an offline assignment is exactly what an online one would have been.
    try {
        JoinMatchMessageHandler().Handle(message->ToJson());
    } catch (const JsonFieldError& error) {
        engine::log::Error(std::string("ServerSimulator: ") + error.what());
    }
}

// --- the level ---

void ServerSimulator::OnSceneLoaded(const SceneLoadedEvent& message) {
    if (message.Scene == kMenuScene) {
        sendWorldUpdate = false;
        if (autoStart) NotificationCenter::Publish(StartGameEvent());
    }
    if (message.Scene == sceneName) {
        sendWorldUpdate = true;
        startTime = Now();
        tick = 0;
        currentMeter = 0.0f;
        otherPlayerSimulator = engine::Engine::Get().FindObjectsOfType<OtherPlayerSimulator>();
        driverObjects_.clear();
        // Kept index for index with otherPlayerSimulator: the raw pointers cannot tell that a
        // driver is gone, the weak references can.
        for (OtherPlayerSimulator* driver : otherPlayerSimulator) driverObjects_.emplace_back(driver->gameObject());
        if (speedController != nullptr) speedController->InitSpeed();
        speed = SpeedController::levelSpeed;
    }
}

void ServerSimulator::OnCurrentMeter(const CurrentMeterEvent& message) { currentMeter = message.Meter; }

void ServerSimulator::OnPlayerPosition(const PlayerPositionEvent& message) { playerPosX = message.Position.x; }

void ServerSimulator::OnPlayerStumble(const PlayerStumbleEvent&) {
    if (speedController != nullptr) speedController->SetStumbleSpeed();
}

void ServerSimulator::OnPlayerCollectedSpeedBuff(const PlayerCollectedSpeedBuffEvent&) {
    if (speedController != nullptr) speedController->SetSpeedBuffSpeed();
}

// --- world updates ---

Event ServerSimulator::NewPlayerEvent(PlayerEventType type) const {
    Event event;
    event.Type = type;
    event.Position = Vector3(0.0f, 0.0f, currentMeter);
    event.Duration = duration;
    return event;
}

Event ServerSimulator::NewPlayerEvent(PlayerEventType type, int32_t payload) const {
    return NewPlayerEvent(type, Int32EventPayload(payload));
}

Event ServerSimulator::NewPlayerEvent(PlayerEventType type, std::vector<uint8_t> payload) const {
    Event event = NewPlayerEvent(type);
    event.Payload = std::move(payload);
    return event;
}

void ServerSimulator::DropDepartedDrivers() {
    // A driver departs only with a component destroyed (its own, or all of its object's): while
    // no component came or went, the list checked last is still right.
    const uint64_t now = engine::Engine::Get().structureChanges();
    // The list is compared too, since OnSceneLoaded replaces it and the change count alone would
    // not show that.
    if (driversCheckedAt_ == now && checkedDrivers_ == otherPlayerSimulator) return;
    // Runs from the back, so erasing an entry does not shift those still to be checked.
    for (size_t i = otherPlayerSimulator.size(); i-- > 0;) {
        const engine::GameObject* object = driverObjects_[i].Get();
        // The object may outlive its driver component, so it must both exist and still carry this
        // very driver. Only the pointer's value is compared, as its target may be gone.
        if (object != nullptr && object->GetComponent<OtherPlayerSimulator>() == otherPlayerSimulator[i]) continue;
        otherPlayerSimulator.erase(otherPlayerSimulator.begin() + static_cast<std::ptrdiff_t>(i));
        driverObjects_.erase(driverObjects_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    driversCheckedAt_ = now;
    checkedDrivers_ = otherPlayerSimulator;
}

// Turns a driver's command into events of its entry. Jump, Duck, Stumble and Hit are reported and
// then reset to None; any other command is left alone and gives the driver the chance to punch,
// first at the local runner, then at other running opponents. playerEventList must point to the
// local runner's events during the call.
void ServerSimulator::AddDriverEvents(OtherPlayerSimulator& driver, PlayerUpdate& entry) {
    // One byte for the side of the target: 1 if its x is smaller than the driver's, otherwise 0. A
    // driver at 0.5 punching a target at -0.5 sends 1.
    const auto side = [&](float targetX) { return std::vector<uint8_t>{static_cast<uint8_t>(targetX < driver.posX ? 1 : 0)}; };
    switch (driver.npcCommand.type) {
        case NpcCommandType::Jump:
            entry.Events.push_back(NewPlayerEvent(PlayerEventType::Jump));
            break;
        case NpcCommandType::Duck:
            entry.Events.push_back(NewPlayerEvent(PlayerEventType::Duck));
            break;
        case NpcCommandType::Stumble:
            entry.Events.push_back(NewPlayerEvent(PlayerEventType::Stumble, driver.npcCommand.id));
            break;
        case NpcCommandType::Hit:
            entry.Events.push_back(
                NewPlayerEvent(PlayerEventType::Hit, std::vector<uint8_t>{static_cast<uint8_t>(driver.npcCommand.id)}));
            break;
        default:
            // Passing or drifting: the command stays, and the opponent may punch.
            if (PlayerController::PlayerIsWithinRange(driver.posX, driver.posZ, playerPosX, currentMeter) &&
                driver.WantsToHit()) {
                // The punch goes into the driver's entry and the hit into the local runner's, with
                // the driver's index as the one who struck. The return keeps this driver from also
                // punching an opponent in the same frame.
                entry.Events.push_back(NewPlayerEvent(PlayerEventType::Punch, side(playerPosX)));
                playerEventList->push_back(
                    NewPlayerEvent(PlayerEventType::Hit, std::vector<uint8_t>{static_cast<uint8_t>(driver.index)}));
                if (speedController != nullptr) speedController->SetPlayerHitSpeed();
                return;
            }
            for (OtherPlayerSimulator* other : otherPlayerSimulator) {
                if (other == &driver || !other->isRunning) continue;
                if (PlayerController::PlayerIsWithinRange(driver.posX, driver.posZ, other->posX, other->posZ) &&
                    driver.WantsToHit()) {
                    entry.Events.push_back(NewPlayerEvent(PlayerEventType::Punch, side(other->posX)));
                    // The hit on an opponent is announced as an event instead of being written
                    // into its entry, which may already have been finished in this frame.
                    NotificationCenter::Publish(OtherPlayerHitEvent(other->index, driver.index));
                }
            }
            return;
    }
    // Each of these commands is reported once.
    driver.npcCommand = NpcCommand(NpcCommandType::None, 0);
}

void ServerSimulator::Update() {
    if (!sendWorldUpdate) return;
    // Must come before the first use of a driver pointer: a scene unload may have destroyed
    // drivers while updates were still switched on.
    DropDepartedDrivers();

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - startTime).count();
    // Negative during the countdown: 0 ms elapsed gives -6000 and 6000 ms gives 0. The tick stays
    // 0 up to that point, and the first update after it has tick 1.
    duration = static_cast<int32_t>(elapsed) - kCountDownMilliseconds;

    auto update = std::make_shared<WorldUpdate>();
    update->Duration = duration;
    update->Tick = duration < 1 ? 0 : ++tick;
    update->PlayerIndex = 0;

    // Reserved up front: the local runner's events are added to its entry while the opponents'
    // entries are appended after it.
    update->Players.reserve(otherPlayerSimulator.size() + 1);
    PlayerUpdate& local = update->Players.emplace_back();
    local.Index = 0;
    local.Position = Vector3(playerPosX, 0.0f, currentMeter);
    local.Direction = Vector3(0.0f, 0.0f, speed);
    playerEventList = &local.Events;

    // Starts at 0, so drivers behind the local runner do not count. At meter 10, drivers at 12 and
    // 7 give 2 and -3, and the lead is 2.
    float lead = 0.0f;
    for (OtherPlayerSimulator* driver : otherPlayerSimulator) {
        if (!driver->isRunning) continue;
        PlayerUpdate entry;
        entry.Index = driver->index;
        entry.Position = Vector3(driver->posX, 0.0f, driver->posZ);
        entry.Direction = Vector3(0.0f, 0.0f, driver->speed);
        AddDriverEvents(*driver, entry);
        update->Players.push_back(std::move(entry));
        lead = std::max(lead, driver->posZ - currentMeter);
    }
    // The list belongs to the update, which is about to be handed on; a pointer kept here could
    // outlive it.
    playerEventList = nullptr;

    // Goes into the next frame's update; this one carries the speed of the last.
    if (speedController != nullptr) speed = speedController->UpdateSpeed(lead);

    NotificationCenter::Publish(WorldUpdateEvent(update));
}

}  // namespace rampion
