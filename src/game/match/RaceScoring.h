#pragma once
// What the local runner's finish is worth: points for coins and a time bonus, diamonds for the
// place and for every full batch of points, and the records that keep them.
//
// The arithmetic is 32-bit with wrap-around, as on every other client of the game.
#include <cstdint>
#include <functional>

#include "game/foundation/events/EventTypes.h"

namespace rampion {

struct GameData;

// The scene's values of the conversion.
struct ScoringRules {
    int32_t pointsPerCoin = 100;
    int32_t pointsPerSecond = 100;
    int32_t diamondPerPoints = 100000;
};

// A finished race as the scoring needs it.
struct FinishedRace {
    int32_t seconds = 0;
    int32_t coins = 0;
    // Reference time of the track at default speed.
    int32_t totalSeconds = 0;
    // 1 for the winner; 0 when the local runner is missing from the finishing order.
    int32_t place = 0;
};

struct RaceScore {
    int32_t timeBonusSeconds = 0;
    // The points before the race plus what it earned, before any turn into diamonds.
    int32_t newPoints = 0;
    int32_t placeDiamonds = 0;
};

class RaceScoring {
public:
    // The full reference time when the race took no longer than it, falling linearly to nothing
    // at twice the reference time.
    static int32_t TimeBonusSeconds(int32_t seconds, int32_t totalSeconds);
    // 3, 2 and 1 for the first three places, none below (nor for place 0).
    static int32_t PlaceDiamonds(int32_t place);
    static RaceScore Score(const ScoringRules& rules, const FinishedRace& race, int32_t oldPoints);
    // Counts the race in the records; a tutorial race (decided before this one is counted) earns
    // neither points nor diamonds.
    static void Record(const ScoringRules& rules, const RaceScore& score, bool tutorial, GameData& data);

    // The finishing order as the finished screen is to show it, taken once the save is asked for.
    using FinishingOrder = std::function<PlayerPropertiesList()>;

    // The whole finish: scores and records the race, asks for the save and the finished screen,
    // and reports the result to the analytics service.
    void OnLocalRunnerFinished(const ScoringRules& rules, const FinishedRace& race, bool tutorial, bool multiPlayer,
                               int32_t playerIndex, const FinishingOrder& finishingOrder, GameData& data) const;
};

}  // namespace rampion
