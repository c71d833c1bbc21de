#include "content/autoplay/MenuDriver.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/match/LevelSceneSettings.h"
#include "game/ui/UIUtils.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"
#include "game/persistence/StorageManager.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"

namespace content::autoplay {
namespace {

// The race that ends the tutorial: its finished screen leads back to the menu, whatever is pressed.
constexpr int32_t kTutorialEndingRace = 3;

}  // namespace

std::string RaceResultJson(const RaceResult& result) {
    // The ordered variant keeps the keys as inserted; plain nlohmann::json would sort them by
    // name.
    nlohmann::ordered_json line;
    line["race"] = result.race;
    line["level"] = result.level;
    line["place"] = result.place;
    line["runners"] = result.runners;
    line["coins"] = result.coins;
    line["seconds"] = result.seconds;
    line["oldPoints"] = result.oldPoints;
    line["newPoints"] = result.newPoints;
    line["diamonds"] = result.diamonds;
    line["levelFinishedCount"] = result.levelFinishedCount;
    return line.dump();
}

MenuDriver::MenuDriver(const MenuDriver& other) : ComponentOf(other) { CopySettings(other); }

MenuDriver& MenuDriver::operator=(const MenuDriver& other) {
    if (this != &other) CopySettings(other);
    return *this;
}

void MenuDriver::CopySettings(const MenuDriver& other) {
    races = other.races;
    startAtOnce = other.startAtOnce;
    continueAfterFinish = other.continueAfterFinish;
    menuSeconds = other.menuSeconds;
    finishedScreenSeconds = other.finishedScreenSeconds;
    raceTimeoutSeconds = other.raceTimeoutSeconds;
    lostConnectionSeconds = other.lostConnectionSeconds;
    onRaceFinished = other.onRaceFinished;
}

void MenuDriver::Start() {
    rampion::NotificationCenter::Subscribe<&MenuDriver::OnSceneLoaded>(this);
    rampion::NotificationCenter::Subscribe<&MenuDriver::OnShowFinishedScreen>(this);
    rampion::NotificationCenter::Subscribe<&MenuDriver::OnPlayerStumble>(this);
    rampion::NotificationCenter::Subscribe<&MenuDriver::OnNetworkError>(this);
    subscribed_ = true;
    if (startAtOnce) StartRoutine(StartWhenRecordsAreRead());
}

void MenuDriver::OnDestroy() {
    // A driver destroyed before its Start ran has no subscriptions to take back.
    if (!subscribed_) return;
    rampion::NotificationCenter::Unsubscribe<&MenuDriver::OnSceneLoaded>(this);
    rampion::NotificationCenter::Unsubscribe<&MenuDriver::OnShowFinishedScreen>(this);
    rampion::NotificationCenter::Unsubscribe<&MenuDriver::OnPlayerStumble>(this);
    rampion::NotificationCenter::Unsubscribe<&MenuDriver::OnNetworkError>(this);
    subscribed_ = false;
}

void MenuDriver::OnPlayerStumble(const rampion::PlayerStumbleEvent&) { ++stumblesThisRace_; }

void MenuDriver::RequestRace() {
    // Raised before the event goes out, so whatever the event sets off already finds this race
    // outstanding.
    ++racesRequested_;
    stumblesThisRace_ = 0;
    engine::log::Info("Menu driver: asking for race " + std::to_string(racesRequested_));
    rampion::NotificationCenter::Publish(rampion::StartGameEvent());
    // Each race gets its own timeout, which carries the race's number because later races may be
    // under way when it wakes.
    StartRoutine(FailIfNotFinished(racesRequested_, raceTimeoutSeconds));
}

engine::Routine MenuDriver::StartWhenRecordsAreRead() {
    // The match request reads the player's records (the tutorial count, the character).
    co_await engine::WaitUntil([] {
        const rampion::StorageManager* storage = rampion::StorageManager::Instance();
        // Without a storage manager there are no records to wait for, so the race starts at once.
        return storage == nullptr || storage->FirstRestoreDone();
    });
    if (racesRequested_ == 0) RequestRace();
}

void MenuDriver::OnNetworkError(const rampion::NetworkErrorEvent& message) {
    // Only a race is lost with its server; a search that fails is answered offline, and its race
    // still comes.
    if (!inRace_ || racesRequested_ == racesDone()) return;
    ++racesLost_;
    engine::log::Warning("Menu driver: race " + std::to_string(racesRequested_) +
                         " lost its game server: " + message.ErrorMessage);
    if (confirming_) return;
    confirming_ = true;
    StartRoutine(ConfirmMessageAfter(lostConnectionSeconds));
}

engine::Routine MenuDriver::ConfirmMessageAfter(float seconds) {
    co_await engine::Wait(seconds);
    confirming_ = false;
    // The message box's OK, pressed as a player would; the box leads to the menu.
    const engine::GameObject* box = rampion::UIUtils::messagePanel();
    engine::GameObject* ok = rampion::UIUtils::messageOkButton();
    if (box == nullptr || !box->activeInHierarchy() || ok == nullptr) co_return;
    if (auto* button = ok->GetComponent<engine::Button>()) button->Press();
}

void MenuDriver::OnSceneLoaded(const rampion::SceneLoadedEvent& message) {
    const auto& levels = LevelSceneNames();
    inRace_ = std::find(levels.begin(), levels.end(), message.Scene) != levels.end();
    if (message.Scene != kMenuScene || quitting_) return;
    // Only when no race is outstanding: a designer's race may already be on its way while the
    // start scene comes up.
    const bool idle = racesRequested_ == racesDone();
    if (idle && racesLost_ > 0 && races > 0 && racesDone() >= races) {
        // Back from a lost race that was the last one asked for.
        quitting_ = true;
        // The finished screen normally ends the run, but a lost race may never show one. With
        // races = 3, two finished and one lost, the run ends here.
        StartRoutine(QuitWhenSaved());
        return;
    }
    const bool wantsMore = races == 0 || racesRequested_ < races;
    // With startAtOnce the first request belongs to StartWhenRecordsAreRead, so the menu holds
    // back until a race has been requested.
    const bool mayStart = racesRequested_ == 0 ? !startAtOnce : continueAfterFinish;
    if (idle && wantsMore && mayStart) StartRoutine(PressStartAfter(menuSeconds));
}

engine::Routine MenuDriver::PressStartAfter(float seconds) {
    co_await engine::Wait(seconds);
    // Another request may have come during the wait; without this check two menu loads in quick
    // succession would ask for two races.
    if (racesRequested_ == racesDone()) RequestRace();
}

void MenuDriver::OnShowFinishedScreen(const rampion::ShowFinishedScreenEvent& message) {
    // A race given up as lost whose finished screen still comes was not lost after all.
    if (racesLost_ > 0 && racesDone() == racesRequested_) --racesLost_;
    ++racesFinished_;
    const rampion::GameData& data = rampion::GameController::DefaultGameDataSource()();
    RaceResult result;
    result.race = racesDone();
    if (const auto assignment = rampion::LevelSceneSettingsFor(gameObject()).assignment) {
        if (assignment->levelProperties) result.level = assignment->levelProperties->type;
        result.runners = static_cast<int32_t>(assignment->players.size());
    }
    if (message.FinishedPlayers) {
        const auto& order = *message.FinishedPlayers;
        for (size_t k = 0; k < order.size(); ++k)
            if (order[k].index == message.PlayerIndex) {
                result.place = static_cast<int32_t>(k) + 1;
                break;
            }
    }
    result.coins = message.Coins;
    result.seconds = message.Seconds;
    result.oldPoints = message.OldPointCount;
    result.newPoints = message.NewPointCount;
    // What the records gained, not the place bonus the screen shows: the tutorial races earn none.
    result.diamonds = data.DiamondCount - message.OldDiamondCount;
    result.levelFinishedCount = data.LevelFinishedCount;
    engine::log::Info("Menu driver: race " + std::to_string(result.race) + " finished: " + RaceResultJson(result));
    const int32_t meters = rampion::GameController::Instance() ? rampion::GameController::Instance()->TotalMeters() : 0;
    engine::log::Info("Menu driver: the local runner stumbled " + std::to_string(stumblesThisRace_) + " times in " +
                      std::to_string(meters) + " m");
    if (onRaceFinished) onRaceFinished(result);

    if (races > 0 && racesDone() >= races) {
        quitting_ = true;
        StartRoutine(QuitWhenSaved());
    } else if (continueAfterFinish) {
        StartRoutine(ContinueAfter(finishedScreenSeconds));
    }
}

engine::Routine MenuDriver::ContinueAfter(float seconds) {
    co_await engine::Wait(seconds);
    const rampion::GameData& data = rampion::GameController::DefaultGameDataSource()();
    // Read after the wait, and it is the count in the player's records, not the races of this run.
    // At 3 the menu is loaded, and OnSceneLoaded then schedules the next request.
    if (data.LevelFinishedCount == kTutorialEndingRace) {
        // Back to the menu, whose start button asks for the next race.
        rampion::NotificationCenter::Publish(rampion::LoadSceneEvent(kMenuScene));
    } else {
        RequestRace();
    }
}

engine::Routine MenuDriver::QuitWhenSaved() {
    // The race's save was asked for before the finished screen; the run ends once it is written.
    co_await engine::NextFrame();
    co_await engine::WaitUntil([] {
        const rampion::StorageManager* storage = rampion::StorageManager::Instance();
        return storage == nullptr || !storage->IsBusy();
    });
    engine::log::Info("Menu driver: " + std::to_string(racesDone()) + " races played, quitting");
    engine::Engine::Get().Quit();
}

engine::Routine MenuDriver::FailIfNotFinished(int race, float seconds) {
    co_await engine::Wait(seconds);
    // A timer outlives its race: the one for race 1 wakes during a later race, finds racesDone()
    // at 1 or more and ends quietly. A run already quitting is not turned into a failed one.
    if (racesDone() >= race || quitting_) co_return;
    engine::log::Error("Menu driver: race " + std::to_string(race) + " did not finish within " +
                       std::to_string(static_cast<int>(seconds)) + " s");
    // The program reads this through failed() after the engine stops and exits with code 1.
    failed_ = true;
    quitting_ = true;
    engine::Engine::Get().Quit();
}

}  // namespace content::autoplay
