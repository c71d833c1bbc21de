// The worth of a finish on its own: time bonus, points, place diamonds, the turn of points into
// diamonds, what a tutorial race leaves untouched, and what the finish announces.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "GameControllerFixture.h"
#include "game/match/RaceScoring.h"

namespace match_test {
namespace {

// The bonus is the full target time up to the target, then one second less for each second over
// it, and never below 0. With a target of 96, 97 seconds give 95, 144 give 48, and from 192 on
// nothing is left. A target of 0 gives no bonus at all.
TEST(RaceScoringTest, TimeBonusAndPlaceDiamonds) {
    struct Bonus {
        int32_t seconds;
        int32_t totalSeconds;
        int32_t bonus;
    };
    for (const Bonus& c : std::vector<Bonus>{{0, 96, 96},
                                             {40, 96, 96},
                                             {96, 96, 96},
                                             {97, 96, 95},
                                             {144, 96, 48},
                                             {191, 96, 1},
                                             {192, 96, 0},
                                             {5000, 96, 0},
                                             {10, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.seconds << " of " << c.totalSeconds << " s");
        EXPECT_EQ(RaceScoring::TimeBonusSeconds(c.seconds, c.totalSeconds), c.bonus);
    }
    // The position in this list is the place. Place 0 means the runner is not in the finishing
    // order and earns nothing, like any place after the third.
    const std::vector<int32_t> diamonds = {0, 3, 2, 1, 0, 0};
    for (int32_t place = 0; place < static_cast<int32_t>(diamonds.size()); ++place)
        EXPECT_EQ(RaceScoring::PlaceDiamonds(place), diamonds[static_cast<size_t>(place)]) << "place " << place;
    EXPECT_EQ(RaceScoring::PlaceDiamonds(-1), 0);
}

// By the default rules a coin and a bonus second are worth 100 points each, so 3 coins and 40 of
// 96 seconds give 300 + 9600 = 9900. Every 100000 points turn into one diamond: 95000 + 9900 =
// 104900 leaves 4900 points and adds 1 diamond to the 2 for second place, so 10 becomes 13. A rate
// of 0 must skip the conversion, as dividing by it would be undefined.
TEST(RaceScoringTest, TheRecordsGainPointsAndDiamondsExceptInTheTutorial) {
    struct Case {
        const char* name;
        ScoringRules rules;
        FinishedRace race;  // seconds, coins, totalSeconds, place
        bool tutorial;
        int32_t pointsBefore;
        int32_t diamondsBefore;
        int32_t newPoints;
        int32_t pointCount;
        int32_t diamondCount;
    };
    const ScoringRules defaults;
    const std::vector<Case> cases = {
        {"first, 3 coins, 40 of 96 s", defaults, {40, 3, 96, 1}, false, 0, 0, 9900, 9900, 3},
        {"fourth earns no place diamonds", defaults, {40, 3, 96, 4}, false, 0, 0, 9900, 9900, 0},
        {"missing from the order", defaults, {40, 3, 96, 0}, false, 0, 0, 9900, 9900, 0},
        {"points turn into diamonds", defaults, {40, 3, 96, 2}, false, 95000, 10, 104900, 4900, 13},
        {"several diamonds at once", defaults, {0, 0, 96, 3}, false, 290400, 0, 300000, 0, 4},
        {"tutorial keeps both", defaults, {40, 3, 96, 1}, true, 500, 7, 10400, 500, 7},
        {"no conversion rate", {100, 100, 0}, {40, 3, 96, 1}, false, 100, 1, 10000, 10000, 4},
        {"wraps as 32 bits do", {100, 100, 100000}, {0, 0, 0, 4}, false, std::numeric_limits<int32_t>::max(), 0,
         std::numeric_limits<int32_t>::max(), 83647, 21474},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scoring only works out the new total from the points before; nothing is stored until
        // Record. That is why the tutorial case has a new total of 10400 while its record stays at
        // 500.
        const RaceScore score = RaceScoring::Score(c.rules, c.race, c.pointsBefore);
        EXPECT_EQ(score.newPoints, c.newPoints);
        GameData data;
        data.PointCount = c.pointsBefore;
        data.DiamondCount = c.diamondsBefore;
        data.LevelFinishedCount = 5;
        // The record has to hold the same points that Score was given, because the score already
        // includes them.
        RaceScoring::Record(c.rules, score, c.tutorial, data);
        EXPECT_EQ(data.PointCount, c.pointCount);
        EXPECT_EQ(data.DiamondCount, c.diamondCount);
        // The finish is counted in the tutorial too, although points and diamonds stay as they
        // were.
        EXPECT_EQ(data.LevelFinishedCount, 6);
    }
    // Coins alone past the top of 32 bits come round negative, as on every client.
    const RaceScore wrapped = RaceScoring::Score(defaults, {0, 30000000, 0, 1}, 0);
    // 30000000 coins at 100 points make 3000000000, which comes round to -1294967296. The expected
    // value is built from an unsigned number because the product does not fit a signed 32-bit one.
    EXPECT_EQ(wrapped.newPoints, static_cast<int32_t>(static_cast<uint32_t>(3000000000u)));
}

// Follows one finish through its whole chain: the score is recorded, a save is requested, the
// finished screen is shown and one analytics report goes out.
TEST(RaceScoringTest, TheFinishIsSavedShownAndReportedWhereItWasRaced) {
    engine::log::SetConsoleEnabled(false);
    engine::Platform::SetDataDirectory(testing_support::TestDataDir("match"));
    std::vector<engine::AnalyticsEvent> reports;
    // The observer writes into a local list, so it has to be removed before this test returns; the
    // last lines do that and also reset the data directory.
    engine::Analytics::SetObserver([&reports](const engine::AnalyticsEvent& event) { reports.push_back(event); });
    struct Case {
        const char* name;
        bool tutorial;
        bool multiPlayer;
        // The place goes into exactly one of these, depending on where the race was run; the other
        // two are reported as 0.
        long long tutorialPos, npcPos, serverPos;
    };
    const std::vector<Case> cases = {
        {"tutorial", true, false, 2, 0, 0},
        {"offline", false, false, 0, 2, 0},
        {"online", false, true, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusLog bus;
        bus.Watch<SaveDataEvent, ShowFinishedScreenEvent>();
        reports.clear();
        GameData data;
        // Chosen so that the race crosses the conversion limit: 99000 + 200 + 6000 = 105200, which
        // is worth one diamond outside the tutorial.
        data.PointCount = 99000;
        data.DiamondCount = 4;
        data.LevelFinishedCount = 3;
        int orderTaken = 0;
        auto order = std::make_shared<std::vector<PlayerProperties>>(std::vector<PlayerProperties>{Player(1), Player(0)});
        // The race is 50 of 60 seconds with 2 coins and second place. The finishing order is
        // passed as a function, and the counter shows that it is asked for exactly once.
        RaceScoring().OnLocalRunnerFinished(ScoringRules(), {50, 2, 60, 2}, c.tutorial, c.multiPlayer, 0,
                                            [&] {
                                                ++orderTaken;
                                                return PlayerPropertiesList(order);
                                            },
                                            data);
        ASSERT_EQ(bus.Count<SaveDataEvent>(), 1u);
        // The save comes first, so that the result is already on its way to storage when the
        // screen appears.
        EXPECT_LT(bus.IndexOf<SaveDataEvent>(), bus.IndexOf<ShowFinishedScreenEvent>());
        EXPECT_EQ(orderTaken, 1);
        const ShowFinishedScreenEvent shown = bus.All<ShowFinishedScreenEvent>().at(0);
        EXPECT_EQ(shown.Seconds, 50);
        EXPECT_EQ(shown.Coins, 2);
        // The screen gets the place diamonds alone, without the one converted from points, and the
        // new total before conversion. Both are shown in the tutorial as well, where neither is
        // recorded.
        EXPECT_EQ(shown.Diamonds, 2);
        EXPECT_EQ(shown.OldPointCount, 99000);
        EXPECT_EQ(shown.NewPointCount, 99000 + 200 + 6000);
        EXPECT_EQ(shown.OldDiamondCount, 4);
        // Compares the pointers: the screen receives the very list the function returned.
        EXPECT_EQ(shown.FinishedPlayers, order);
        EXPECT_EQ(data.DiamondCount, c.tutorial ? 4 : 4 + 2 + 1);

        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].name, "Rampion.LevelFinished");
        // Runs and diamonds are reported as they stand after recording, so 3 earlier finishes give
        // 4 runs.
        const std::map<std::string, long long> expected = {
            {"TutorialPos", c.tutorialPos}, {"NPCPos", c.npcPos},  {"ServerPos", c.serverPos},
            {"Runs", 4},                    {"Diamonds", data.DiamondCount}};
        EXPECT_EQ(reports[0].parameters, expected);
    }
    engine::Analytics::SetObserver(nullptr);
    engine::Platform::SetDataDirectory("");
}

}  // namespace
}  // namespace match_test
