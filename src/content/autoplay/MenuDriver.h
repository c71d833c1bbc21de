#pragma once
// Plays the menus the way a player would, for bots, designers and tests: it asks for a race (the
// main menu's start button), and on the finished screen it goes on (the screen's Continue). Until
// the interface is there it publishes what those buttons would publish: the start button
// StartGameEvent; Continue StartGameEvent from the level scene, or the way back to the menu
// after the race that ends the tutorial, where every button of the finished screen leads there.
//
// It reports every finished race and, after the last one it was asked to play and once the save
// of that race is written, quits the engine. A race that never finishes ends the run as failed
// rather than letting it hang. A race cut short by a lost connection to the game server counts
// as played, without a result: the driver confirms the message box that says so a few seconds
// later, as a player would, and once the game is back at the menu goes on from there.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/foundation/Events.h"

namespace content::autoplay {

// One finished race, as the finished screen and the player's records show it.
struct RaceResult {
    int race = 0;                // 1 for the first race of the run
    std::string level;           // client name
    int32_t place = 0;           // 1 for the winner; 0 when the local runner is not in the order
    int32_t runners = 0;         // runners of the assignment
    int32_t coins = 0;
    int32_t seconds = 0;         // race time
    int32_t oldPoints = 0;       // points before the race
    int32_t newPoints = 0;       // points after the race, before the turn into diamonds
    int32_t diamonds = 0;        // diamonds the player's record gained with the race
    int32_t levelFinishedCount = 0;
};

// The result as one line of JSON, keys in the order of the fields.
std::string RaceResultJson(const RaceResult& result);

class MenuDriver : public engine::ComponentOf<MenuDriver> {
public:
    // --- settings ---
    // Races to play before quitting; 0 plays on without end.
    int races = 0;
    // Ask for the first race as soon as the player's records are read, without waiting for the
    // menu (a designer's race on one level).
    bool startAtOnce = false;
    // Go on from the finished screen to the next race.
    bool continueAfterFinish = true;
    // Seconds a player takes at the menu and on the finished screen before pressing a button.
    float menuSeconds = 0.5f;
    float finishedScreenSeconds = 2.0f;
    // Seconds a lost connection's message stays up before the driver confirms it.
    float lostConnectionSeconds = 3.0f;
    // Game seconds after a start request within which a race must have finished.
    float raceTimeoutSeconds = 900.0f;
    // Told of every finished race.
    std::function<void(const RaceResult&)> onRaceFinished;

    // --- state ---
    int racesFinished() const { return racesFinished_; }
    // A race did not finish in time; the engine was asked to quit.
    bool failed() const { return failed_; }

    MenuDriver() = default;
    MenuDriver(const MenuDriver& other);
    MenuDriver& operator=(const MenuDriver& other);

    void Start() override;
    void OnDestroy() override;

    void OnSceneLoaded(const rampion::SceneLoadedEvent& message);
    void OnShowFinishedScreen(const rampion::ShowFinishedScreenEvent& message);
    void OnPlayerStumble(const rampion::PlayerStumbleEvent& message);
    void OnNetworkError(const rampion::NetworkErrorEvent& message);

private:
    void CopySettings(const MenuDriver& other);
    void RequestRace();
    int racesDone() const { return racesFinished_ + racesLost_; }
    engine::Routine PressStartAfter(float seconds);
    engine::Routine StartWhenRecordsAreRead();
    engine::Routine ContinueAfter(float seconds);
    engine::Routine QuitWhenSaved();
    engine::Routine FailIfNotFinished(int race, float seconds);
    engine::Routine ConfirmMessageAfter(float seconds);

    int racesFinished_ = 0;
    int stumblesThisRace_ = 0;  // the local runner's, for the log: how well the player plays
    int racesRequested_ = 0;
    // Races whose connection to the game server was lost on the way.
    int racesLost_ = 0;
    bool inRace_ = false;
    // The lost connection's message of this race is being confirmed.
    bool confirming_ = false;
    bool failed_ = false;
    bool subscribed_ = false;
    bool quitting_ = false;
};

}  // namespace content::autoplay
