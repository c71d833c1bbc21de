// The bot's decisions on obstacle layouts made by hand: which lane it wants and what it presses.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/autoplay/AutoplayPlanner.h"

namespace {

using rampion::autoplay::Decide;
using rampion::autoplay::Hazard;
using rampion::autoplay::HazardKind;
using rampion::autoplay::Pickup;
using rampion::autoplay::View;

constexpr HazardKind kJump = HazardKind::Jump;
constexpr HazardKind kSlide = HazardKind::Slide;
constexpr HazardKind kWall = HazardKind::Wall;

// One obstacle 1.4 m deep whose near face is `z` ahead, in the given lanes.
std::vector<Hazard> Across(float z, std::initializer_list<std::pair<int, HazardKind>> lanes) {
    std::vector<Hazard> hazards;
    for (auto [lane, kind] : lanes) hazards.push_back({lane, z, z + 1.4f, kind});
    return hazards;
}

// A line of coins in `lane` from `fromZ` to `toZ`, one every 3 m.
std::vector<Pickup> Coins(int lane, float fromZ, float toZ) {
    std::vector<Pickup> coins;
    for (float z = fromZ; z <= toZ; z += 3.0f) coins.push_back({lane, z, 1.0f});
    return coins;
}

struct Case {
    std::string name;
    int lane;
    std::vector<Hazard> hazards;
    std::vector<Pickup> pickups;
    int wantLane;
    bool wantJump;
    bool wantSlide;

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class DecisionTable : public testing::TestWithParam<Case> {};

TEST_P(DecisionTable, PicksTheWayPast) {
    const Case& c = GetParam();
    View view;
    view.speed = 25.0f;
    view.deltaTime = 1.0f / 60.0f;
    view.lane = c.lane;
    view.hazards = c.hazards;
    view.pickups = c.pickups;
    const auto decision = Decide(view);
    EXPECT_EQ(decision.targetLane, c.wantLane);
    EXPECT_EQ(decision.jump, c.wantJump);
    EXPECT_EQ(decision.slide, c.wantSlide);
    EXPECT_FALSE(decision.punch);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DecisionTable,
    testing::Values(
        // A barrier across all lanes, close: jump, stay.
        Case{"BarrierCloseJumps", 0, Across(7.0f, {{-1, kJump}, {0, kJump}, {1, kJump}}), {}, 0, true, false},
        // The same barrier still far off: not yet (a jump now would come down on it).
        Case{"BarrierFarWaits", 0, Across(16.0f, {{-1, kJump}, {0, kJump}, {1, kJump}}), {}, 0, false, false},
        // A bar across all lanes, close: slide.
        Case{"BarClose", 1, Across(3.5f, {{-1, kSlide}, {0, kSlide}, {1, kSlide}}), {}, 1, false, true},
        Case{"BarFarWaits", 1, Across(12.0f, {{-1, kSlide}, {0, kSlide}, {1, kSlide}}), {}, 1, false, false},
        // A block in the middle, the sides free: change to the nearer free lane (left on a tie,
        // both being one lane away, is not required; one of them).
        Case{"BlockRightFreeOnly", 0, Across(15.0f, {{-1, kWall}, {0, kWall}}), {}, 1, false, false},
        Case{"BlockLeftFreeOnly", 1, Across(15.0f, {{0, kWall}, {1, kWall}}), {}, -1, false, false},
        // A jumpable piece in the next lane is better than a block here.
        Case{"BlockBesideJump", -1, Across(15.0f, {{-1, kWall}, {0, kJump}, {1, kWall}}), {}, 0, false, false},
        // Coins in the next lane and nothing in the way: go for them.
        Case{"CoinsNextLane", 0, {}, Coins(1, 6.0f, 24.0f), 1, false, false},
        // Coins in the next lane, but a block there: stay.
        Case{"CoinsBehindABlock", 0, Across(15.0f, {{1, kWall}}), Coins(1, 6.0f, 24.0f), 0, false, false},
        // Coins in the next lane, but a block beside the runner there right now: stay.
        Case{"CoinsBesideABlock", 0, Across(-0.5f, {{1, kWall}}), Coins(1, 6.0f, 24.0f), 0, false, false},
        // A single coin is not worth a lane change.
        Case{"OneCoinIsNotWorthIt", 0, {}, Coins(-1, 10.0f, 10.0f), 0, false, false},
        // More coins here than there: stay.
        Case{"CoinsHere", 0, {}, [] {
                 auto coins = Coins(0, 3.0f, 24.0f);
                 auto more = Coins(1, 15.0f, 24.0f);
                 coins.insert(coins.end(), more.begin(), more.end());
                 return coins;
             }(),
             0, false, false},
        // Coins two lanes away across a free middle: go.
        Case{"CoinsTwoLanesAway", -1, {}, Coins(1, 9.0f, 24.0f), 1, false, false},
        // A block beside the runner's way and another in its own lane further on: it waits until
        // the first is passed rather than steering across it.
        Case{"NoSteeringAcrossABlockToEscapeALaterOne", -1,
             [] {
                 auto hazards = Across(3.0f, {{0, kWall}});
                 auto later = Across(20.0f, {{-1, kWall}, {0, kWall}});
                 hazards.insert(hazards.end(), later.begin(), later.end());
                 return hazards;
             }(),
             {}, -1, false, false},
        // The block just passed no longer counts.
        Case{"PassedBlockIgnored", 0, Across(-2.0f, {{0, kWall}}), {}, 0, false, false}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Decision, APushWaitsWhileTheRunnerIsStillChangingLanes) {
    View view;
    view.lane = 0;
    view.maySteer = false;
    view.hazards = Across(15.0f, {{0, kWall}});
    EXPECT_EQ(Decide(view).targetLane, 0);
    view.maySteer = true;
    EXPECT_NE(Decide(view).targetLane, 0);
}

TEST(Decision, JumpAndSlideComeEarlierAtHigherSpeedAndLaterAtLowerSpeed) {
    View view;
    view.hazards = Across(10.0f, {{-1, kJump}, {0, kJump}, {1, kJump}});
    view.speed = 25.0f;
    EXPECT_FALSE(Decide(view).jump);
    view.speed = 35.0f;
    EXPECT_TRUE(Decide(view).jump);
    view.hazards = Across(3.5f, {{-1, kSlide}, {0, kSlide}, {1, kSlide}});
    view.speed = 25.0f;
    EXPECT_TRUE(Decide(view).slide);
    view.speed = 10.0f;  // stumbling: the bar takes longer to come
    EXPECT_FALSE(Decide(view).slide);
}

TEST(Decision, PunchesAnOpponentInRange) {
    View view;
    view.opponentInRange = true;
    EXPECT_TRUE(Decide(view).punch);
}

}  // namespace
