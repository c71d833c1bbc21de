// What the local runner's finish is worth: points from coins and time bonus, place diamonds,
// the conversion of points into diamonds, tutorial races, and the analytics report.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameControllerFixture.h"

namespace match_test {
namespace {

// Race() puts the runners ahead at a literal 100.0f, which has to stay equal to this distance for
// them to finish.
constexpr int32_t kTrackMeters = 100;

class ScoringTest : public GameControllerTest {
protected:
    // A race of `runners` runners; `ahead` of the others cross the line before the local runner
    // (index 0) does, after `raceSeconds` on the race clock with `coins` collected.
    void Race(int32_t runners, int32_t ahead, int32_t coins, int32_t raceSeconds, int32_t totalSeconds) {
        std::vector<PlayerProperties> players;
        for (int32_t i = 0; i < runners; ++i) players.push_back(Player(i));
        StartRace(players, kTrackMeters, totalSeconds);
        Publish(PlayerCollectedCoinEvent(coins));
        // The clock moves before anyone finishes, so the local finish is timed at raceSeconds
        // after the start.
        AdvanceClock(std::chrono::seconds(raceSeconds));

        // Two updates fix the places: the first brings only the runners ahead to the line, the
        // second only the local one. With ahead = 2 of 4 runners, 1 and 2 stand at 100 while 0 and
        // 3 stand at 50, so the local runner comes third.
        auto update = std::make_shared<WorldUpdate>();
        update->Tick = 2;
        for (int32_t i = 0; i < runners; ++i) {
            PlayerUpdate entry;
            entry.Index = i;
            entry.Position = Vector3(0.0f, 0.0f, i >= 1 && i <= ahead ? 100.0f : 50.0f);
            update->Players.push_back(entry);
        }
        Publish(WorldUpdateEvent(update));
        World(3, 0, {{0, static_cast<float>(kTrackMeters)}});
    }
};

TEST_F(ScoringTest, PointsTimeBonusPlacesAndDiamonds) {
    struct Case {
        const char* name;
        int32_t racesBefore;
        int32_t pointsBefore;
        int32_t diamondsBefore;
        int32_t ahead;  // of 3 opponents
        int32_t coins;
        int32_t raceSeconds;
        int32_t totalSeconds;
        int32_t newPoints;
        int32_t placeDiamonds;
        int32_t pointCount;
        int32_t diamondCount;
    };
    // The bonus seconds are twice the reference time less the race time, held between 0 and the
    // reference: 2 * 96 - 144 = 48 s, at 100 points each, gives 4800. A coin is worth 100 too, so
    // 40 s with 3 coins gives 9600 + 300 = 9900. In the carry-over case 95000 + 9900 = 104900 buys
    // one diamond for 100000 and leaves 4900; the diamonds become 10 + 3 + 1 = 14. With 2 races
    // before, the screen still shows 500 + 9900 = 10400, but the stored values stay at 500 and 7.
    const std::vector<Case> cases = {
        {"first, 3 coins, 40 of 96 s", 3, 0, 0, 0, 3, 40, 96, 9900, 3, 9900, 3},
        {"exactly the reference time", 3, 0, 0, 0, 0, 96, 96, 9600, 3, 9600, 3},
        {"half-way to twice the reference", 3, 0, 0, 0, 0, 144, 96, 4800, 3, 4800, 3},
        {"twice the reference: no bonus", 3, 0, 0, 0, 3, 192, 96, 300, 3, 300, 3},
        {"far beyond: still no bonus", 3, 0, 0, 0, 0, 1000, 96, 0, 3, 0, 3},
        {"second place", 3, 0, 0, 1, 3, 40, 96, 9900, 2, 9900, 2},
        {"third place", 3, 0, 0, 2, 3, 40, 96, 9900, 1, 9900, 1},
        {"fourth place", 3, 0, 0, 3, 3, 40, 96, 9900, 0, 9900, 0},
        {"points carry over into a diamond", 7, 95000, 10, 0, 3, 40, 96, 104900, 3, 4900, 14},
        {"tutorial: counted, nothing earned", 2, 500, 7, 0, 3, 40, 96, 10400, 3, 500, 7},
    };
    // Watched once, outside the loop: each further Watch would add a tap and copy every message
    // again.
    bus.Watch<SaveDataEvent, ShowFinishedScreenEvent>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, because the controller's data source returns a reference to this
        // object.
        data = GameData();
        data.LevelFinishedCount = c.racesBefore;
        data.PointCount = c.pointsBefore;
        data.DiamondCount = c.diamondsBefore;
        bus.Clear();

        Race(4, c.ahead, c.coins, c.raceSeconds, c.totalSeconds);

        EXPECT_EQ(data.PointCount, c.pointCount);
        EXPECT_EQ(data.DiamondCount, c.diamondCount);
        EXPECT_EQ(data.LevelFinishedCount, c.racesBefore + 1);
        EXPECT_EQ(bus.Count<SaveDataEvent>(), 1u);
        const auto shown = bus.All<ShowFinishedScreenEvent>();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].NewPointCount, c.newPoints);
        EXPECT_EQ(shown[0].Diamonds, c.placeDiamonds);
        EXPECT_LT(bus.IndexOf<SaveDataEvent>(), bus.IndexOf<ShowFinishedScreenEvent>());
    }
}

TEST_F(ScoringTest, TheFinishedScreenGetsTheWholeResult) {
    SetRacesFinished(3);
    data.PointCount = 250;
    data.DiamondCount = 4;
    controller->pointsPerCoin = 10;
    controller->pointsPerSecond = 7;
    controller->diamondPerPoints = 1000;
    bus.Watch<ShowFinishedScreenEvent>();

    Race(2, 1, 5, 50, 60);  // second: bonus 60 s -> 420, coins 50, 250 before

    const auto shown = bus.All<ShowFinishedScreenEvent>();
    ASSERT_EQ(shown.size(), 1u);
    const ShowFinishedScreenEvent& result = shown[0];
    EXPECT_EQ(result.Seconds, 50);
    EXPECT_EQ(result.PointsPerSecond, 7);
    EXPECT_EQ(result.PointsPerCoin, 10);
    EXPECT_EQ(result.Coins, 5);
    EXPECT_EQ(result.Diamonds, 2);
    EXPECT_EQ(result.DiamondPerPoints, 1000);
    EXPECT_EQ(result.OldPointCount, 250);
    // 250 + 60 * 7 + 5 * 10 = 720. That is short of 1000, so only the 2 diamonds for second place
    // are added to the 4.
    EXPECT_EQ(result.NewPointCount, 720);
    EXPECT_EQ(result.OldDiamondCount, 4);
    EXPECT_EQ(result.PlayerIndex, 0);
    ASSERT_EQ(result.FinishedPlayers->size(), 2u);
    EXPECT_EQ((*result.FinishedPlayers)[0].index, 1);
    EXPECT_EQ(data.PointCount, 720);
    EXPECT_EQ(data.DiamondCount, 6);
}

TEST_F(ScoringTest, ALocalRunnerMissingFromTheFinishingOrderHasNoPlace) {
    SetRacesFinished(3);
    bus.Watch<ShowFinishedScreenEvent>();
    StartRace({Player(0), Player(1)}, kTrackMeters, 60);
    // Published directly, without a world update that brings runner 0 to the line, so the
    // finishing order is empty when the result is worked out.
    Publish(PlayerReachedFinishEvent(1, 2));

    ASSERT_EQ(bus.Count<ShowFinishedScreenEvent>(), 1u);
    EXPECT_EQ(bus.All<ShowFinishedScreenEvent>()[0].Diamonds, 0);
    EXPECT_EQ(data.DiamondCount, 0);
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].parameters.at("ServerPos"), 0);
}

TEST_F(ScoringTest, AnalyticsReportThePlaceUnderTheKindOfRace) {
    struct Case {
        const char* name;
        int32_t racesBefore;
        bool lobbyFails;
        long long tutorialPos, npcPos, serverPos;
    };
    // Second place is reported under one of three names and the other two are 0. The race count
    // before the finish decides on the tutorial, so the race after 2 finished ones still belongs
    // to it.
    const std::vector<Case> cases = {
        {"tutorial", 0, false, 2, 0, 0},
        {"the race that ends the tutorial", 2, false, 2, 0, 0},
        {"online", 3, false, 0, 0, 2},
        {"offline after the lobby found nobody", 3, true, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data = GameData();
        data.LevelFinishedCount = c.racesBefore;
        data.DiamondCount = 20;
        analytics.clear();
        if (c.lobbyFails) {
            // Race() cannot be used here: its Join() would publish a new request, which would turn
            // multiplayer on again after three races.
            Publish(FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
            Publish(NoMatchFoundEvent());
            Publish(JoinMatchEvent(Assignment({Player(0), Player(1)}, 0)));
            Publish(TotalDistanceEvent(kTrackMeters, 96));
            World(1, 20, {});
            // Both cross in the same update; the order of the entries gives runner 1 the first
            // place.
            World(2, 40, {{1, 100.0f}, {0, 100.0f}});
        } else {
            Race(2, 1, 3, 40, 96);
        }

        ASSERT_EQ(analytics.size(), 1u);
        EXPECT_EQ(analytics[0].name, "Rampion.LevelFinished");
        const auto& p = analytics[0].parameters;
        EXPECT_EQ(p.size(), 5u);
        EXPECT_EQ(p.at("TutorialPos"), c.tutorialPos);
        EXPECT_EQ(p.at("NPCPos"), c.npcPos);
        EXPECT_EQ(p.at("ServerPos"), c.serverPos);
        EXPECT_EQ(p.at("Runs"), c.racesBefore + 1);
        EXPECT_EQ(p.at("Diamonds"), data.DiamondCount);
        // Second place adds 2 to the 20, except in a tutorial race; the report carries the value
        // after this.
        EXPECT_EQ(data.DiamondCount, c.tutorialPos != 0 ? 20 : 22);
    }
}

}  // namespace
}  // namespace match_test
