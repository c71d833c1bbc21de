// The speed law on the engine clock: the catch-up figures to the last bit, and how the stumble,
// the speed buff and the hit start, overlap and end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/runner/SpeedController.h"
#include "support/EngineFixture.h"

namespace {

using rampion::SpeedController;

// A step that adds up exactly, so that "the first frame at or after" an end time is one known frame.
constexpr float kStep = 1.0f / 64.0f;

class SpeedControllerTest : public testing_support::EngineTest {
protected:
    SpeedControllerTest() : EngineTest(kStep) {
        speed = engine::GameObject::Create("Runner")->AddComponent<SpeedController>();
        Frames(1);
        speed->InitSpeed();
    }

    // Updates once now and then after every frame until `seconds` have passed; returns each
    // change of the speed as (engine time, new speed), the first update included.
    std::vector<std::pair<float, float>> Run(float seconds, float diff = 0.0f) {
        std::vector<std::pair<float, float>> changes;
        const float end = engine::Time::time() + seconds;
        while (true) {
            const float now = engine::Time::time();
            const float value = speed->UpdateSpeed(diff);
            if (changes.empty() || changes.back().second != value) changes.emplace_back(now, value);
            if (now >= end) return changes;
            Frames(1);
        }
    }

    SpeedController* speed = nullptr;
};

// The figures compared bit for bit: each one differs in its last bits when the curve is worked
// out in double precision or in another order.
TEST_F(SpeedControllerTest, CatchUpFiguresInSinglePrecision) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float diff;
        float expected;
    } figures[] = {
        {0.0f, 25.0f},          // level: no catch-up
        {-50.0f, 25.0f},        // ahead: no catch-up
        {0.001f, 24.9075279f},  // just behind: just below the level speed
        {0.75f, 25.0f},
        {6.0f, 25.8333321f},
        {10.0f, 26.4999981f},
        {1000.0f, 29.9137917f},  // just below 30
    };
    for (const auto& figure : figures) {
        EXPECT_EQ(speed->UpdateSpeed(figure.diff), figure.expected) << "diff " << figure.diff;
        EXPECT_EQ(speed->speed, figure.expected) << "diff " << figure.diff;
    }
    EXPECT_LT(speed->UpdateSpeed(1000.0f), 30.0f);
    // Infinitely far behind is the curve's limit, the same as astronomically far behind.
    EXPECT_EQ(SpeedController::GetCatchUpSpeed(infinity), SpeedController::GetCatchUpSpeed(1e30f));
    EXPECT_TRUE(std::isfinite(speed->UpdateSpeed(infinity)));
    EXPECT_EQ(speed->UpdateSpeed(std::numeric_limits<float>::quiet_NaN()), 25.0f);
}

TEST_F(SpeedControllerTest, ABuffAndAHitCancelUntilTheHitEnds) {
    const float start = engine::Time::time();
    speed->SetSpeedBuffSpeed();
    speed->SetPlayerHitSpeed();
    EXPECT_EQ(Run(7.0f), (std::vector<std::pair<float, float>>{{start, 25.0f}, {start + 1.0f, 35.0f},
                                                                {start + 5.0f, 25.0f}}));
    EXPECT_EQ(speed->speedModifier, 0.0f);
}

TEST_F(SpeedControllerTest, ASecondBuffExtendsTheFirstWithoutAdding) {
    const float start = engine::Time::time();
    speed->SetSpeedBuffSpeed();
    auto changes = Run(3.0f);
    speed->SetSpeedBuffSpeed();
    const auto later = Run(6.0f);
    changes.insert(changes.end(), later.begin(), later.end());
    EXPECT_EQ(changes, (std::vector<std::pair<float, float>>{
                           {start, 35.0f}, {start + 3.0f, 35.0f}, {start + 8.0f, 25.0f}}));

    // Two hits: −10 once, ending a second after the second.
    const float hit = engine::Time::time();
    speed->SetPlayerHitSpeed();
    Run(0.5f);
    speed->SetPlayerHitSpeed();
    EXPECT_EQ(Run(2.0f), (std::vector<std::pair<float, float>>{{hit + 0.5f, 15.0f}, {hit + 1.5f, 25.0f}}));
}

TEST_F(SpeedControllerTest, AStumbleHoldsTenForAnyDiffUntilItsFirstUpdateAfterItsTime) {
    for (float diff : {-50.0f, 0.0f, 6.0f, 1000.0f}) {
        speed->InitSpeed();
        const float start = engine::Time::time();
        speed->SetStumbleSpeed();
        EXPECT_EQ(speed->speed, 10.0f);
        const auto changes = Run(2.0f, diff);
        ASSERT_EQ(changes.size(), 2u) << "diff " << diff;
        EXPECT_EQ(changes[0], (std::pair<float, float>{start, 10.0f})) << "diff " << diff;
        // The first frame at or after the end, and not one later.
        const float end = start + SpeedController::stumbleTime;
        EXPECT_GE(changes[1].first, end) << "diff " << diff;
        EXPECT_LT(changes[1].first - kStep, end) << "diff " << diff;
        EXPECT_EQ(changes[1].second, diff > 0.0f ? SpeedController::GetCatchUpSpeed(diff) : 25.0f) << "diff " << diff;
    }
}

TEST_F(SpeedControllerTest, ModifiersRunOnWhileStumblingAndApplyAfterwards) {
    // A buff taken before the stumble shows after it.
    const float start = engine::Time::time();
    speed->SetSpeedBuffSpeed();
    speed->SetStumbleSpeed();
    const auto buffed = Run(6.0f);
    ASSERT_EQ(buffed.size(), 3u);
    EXPECT_EQ(buffed[0].second, 10.0f);
    EXPECT_EQ(buffed[1].second, 35.0f);
    EXPECT_EQ(buffed[2], (std::pair<float, float>{start + 5.0f, 25.0f}));

    // A hit that ends during the stumble is over when the stumble ends.
    speed->SetPlayerHitSpeed();
    Run(0.5f);
    speed->SetStumbleSpeed();
    const auto hit = Run(2.0f);
    ASSERT_EQ(hit.size(), 2u);
    EXPECT_EQ(hit[0].second, 10.0f);
    EXPECT_EQ(hit[1].second, 25.0f);
}

TEST_F(SpeedControllerTest, InitSpeedForgetsEveryRunningEffect) {
    speed->SetSpeedBuffSpeed();
    speed->SetPlayerHitSpeed();
    speed->SetPlayerHitSpeed();
    Run(0.5f);
    speed->SetStumbleSpeed();
    EXPECT_EQ(speed->InitSpeed(), 25.0f);
    // No stumble left, and the old end times take nothing away later.
    const float reset = engine::Time::time();
    EXPECT_EQ(Run(6.0f, 6.0f), (std::vector<std::pair<float, float>>{{reset, 25.8333321f}}));
    EXPECT_EQ(speed->speedModifier, 0.0f);
}

}  // namespace
