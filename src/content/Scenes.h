#pragma once
// The game's scenes, built in code with the object names the game looks up: the boot scene with
// the managers that live for the whole run, the menu "Menue", and one scene per level.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/autoplay/MenuDriver.h"
#include "game/net/LobbyUri.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMenuScene = "Menue";

// The level scenes, by the levels' client names.
const std::vector<std::string>& LevelSceneNames();

// How a run differs from a player's own game: set from the command line, for bots, designers
// and tests.
struct BootOptions {
    // Computer opponents of the random races, instead of the shipped number.
    std::optional<int> npcCount;
    // Every offline race on this level (client name) against the test roster, the first one asked
    // for as soon as the player's records are read; empty: the rosters of the game.
    std::string level;
    // Match times and the race clock follow the engine's time from this moment instead of the
    // wall clock, so that a run on a fixed time step repeats exactly (the offline match's seeds
    // are drawn from its clock); a different moment gives different races.
    std::optional<std::chrono::system_clock::time_point> engineClockOrigin;
    // Told of the local runner of every race once it is created (a bot takes it over).
    std::function<void(engine::GameObject& runner)> localRunnerSpawned;
    // Plays the menus and finished screens as a player would (see MenuDriver); none: nobody does.
    struct Driver {
        int races = 0;
        bool continueAfterFinish = true;
        std::function<void(const autoplay::RaceResult&)> onRaceFinished;
    };
    std::optional<Driver> driver;
    // The game server's lobby and login addresses instead of the lobby client's own; empty
    // addresses: no game server, every race is played offline.
    std::optional<rampion::LobbyEndpoints> lobby;
    // The race's on-screen controls (lane arrows, jump, slide, punch) show whatever the device,
    // as on a touch screen: for trying them with a mouse or a scripted finger.
    bool touchControls = false;
};

// The game server a run asks for its online races: the one named on the command line; without
// one, none at all for a run that is to repeat exactly (headless, or on a fixed time step with a
// seed: an answer from whatever listens on this machine would change the races), otherwise the
// lobby client's own (nothing set).
inline std::optional<rampion::LobbyEndpoints> ChooseLobby(const std::optional<rampion::LobbyEndpoints>& named,
                                                          bool headless, bool fixedStepAndSeed) {
    if (named) return named;
    if (headless || fixedStepAndSeed) return rampion::LobbyEndpoints{};
    return std::nullopt;
}

// Registers every scene of the game with the engine.
void RegisterScenes(engine::Engine& engine, BootOptions options = {});

// The menu driver of the boot scene; null when the run has none.
autoplay::MenuDriver* FindMenuDriver();

}  // namespace content
