/*
 * Turns a finished race into points and diamonds, writes them into the player's records and
 * announces the result. Scoring only computes; recording then changes the records, and the save,
 * the finished screen and the analytics event follow in that order.
 */
#include "game/match/RaceScoring.h"

#include <algorithm>

#include "engine/platform/Analytics.h"
#include "game/foundation/Events.h"
#include "game/foundation/NotificationCenter.h"
#include "shared/foundation/WrapArithmetic.h"
#include "shared/persistence/GameData.h"

namespace rampion {

using wrap::Add;
using wrap::Mul;
using wrap::Sub;

// Clamps the time between the reference and twice the reference, then subtracts it from the
// latter. With a reference of 60, a race of 75 seconds gives 120 - 75 = 45, one of 50 gives 60 and
// one of 130 gives 0.
int32_t RaceScoring::TimeBonusSeconds(int32_t seconds, int32_t totalSeconds) {
    const int32_t twiceReference = Mul(2, totalSeconds);
    return Sub(twiceReference, std::min(std::max(seconds, totalSeconds), twiceReference));
}

int32_t RaceScoring::PlaceDiamonds(int32_t place) { return place >= 1 && place <= 3 ? 4 - place : 0; }

RaceScore RaceScoring::Score(const ScoringRules& rules, const FinishedRace& race, int32_t oldPoints) {
    RaceScore score;
    score.timeBonusSeconds = TimeBonusSeconds(race.seconds, race.totalSeconds);
    // With 99000 old points, 20 coins and 45 bonus seconds at 100 points each, this is 99000 +
    // 2000 + 4500 = 105500.
    score.newPoints =
        Add(Add(oldPoints, Mul(rules.pointsPerCoin, race.coins)), Mul(rules.pointsPerSecond, score.timeBonusSeconds));
    score.placeDiamonds = PlaceDiamonds(race.place);
    return score;
}

void RaceScoring::Record(const ScoringRules& rules, const RaceScore& score, bool tutorial, GameData& data) {
    if (!tutorial) {
        // Also keeps the division and remainder below from dividing by zero.
        if (rules.diamondPerPoints > 0) {
            // At a rate of 100000, 105500 points leave 5500 here and add one diamond to those for
            // the place.
            data.PointCount = score.newPoints % rules.diamondPerPoints;
            data.DiamondCount =
                Add(data.DiamondCount, Add(score.placeDiamonds, score.newPoints / rules.diamondPerPoints));
        } else {
            // A scene without a conversion rate converts nothing.
            data.PointCount = score.newPoints;
            data.DiamondCount = Add(data.DiamondCount, score.placeDiamonds);
        }
    }
    data.LevelFinishedCount = Add(data.LevelFinishedCount, 1);
}

void RaceScoring::OnLocalRunnerFinished(const ScoringRules& rules, const FinishedRace& race, bool tutorial,
                                        bool multiPlayer, int32_t playerIndex, const FinishingOrder& finishingOrder,
                                        GameData& data) const {
    // Both are read before the race is recorded, which overwrites them; the finished screen gets
    // the old values.
    const int32_t oldPoints = data.PointCount;
    const int32_t oldDiamonds = data.DiamondCount;
    const RaceScore score = Score(rules, race, oldPoints);
    Record(rules, score, tutorial, data);
    // Read before publishing: the listeners of the save may hand the holder new records.
    const int32_t runs = data.LevelFinishedCount;
    const int32_t diamonds = data.DiamondCount;
    NotificationCenter::Publish(SaveDataEvent());

    NotificationCenter::Publish(ShowFinishedScreenEvent(race.seconds, rules.pointsPerSecond, race.coins,
                                                        rules.pointsPerCoin, score.placeDiamonds,
                                                        rules.diamondPerPoints, oldPoints, score.newPoints,
                                                        oldDiamonds, playerIndex, finishingOrder()));

    const int32_t place = race.place;
    // The place goes under the one key that fits the kind of race, the other two get 0: second
    // place offline after the tutorial sends NPCPos 2.
    engine::Analytics::CustomEvent("Rampion.LevelFinished",
                                   {{"TutorialPos", tutorial ? place : 0},
                                    {"NPCPos", !tutorial && !multiPlayer ? place : 0},
                                    {"ServerPos", !tutorial && multiPlayer ? place : 0},
                                    {"Runs", runs},
                                    {"Diamonds", diamonds}});
}

}  // namespace rampion
