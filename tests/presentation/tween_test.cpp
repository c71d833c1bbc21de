#include <gtest/gtest.h>

#include <vector>

#include "game/presentation/Tween.h"
#include "support/EngineFixture.h"

using rampion::EaseType;
using rampion::TweenPosition;
using rampion::TweenRotation;
using rampion::TweenType;

namespace {

// Half-second frames: every time below is exact in binary floating point.
class TweenTest : public testing_support::EngineTest {
protected:
    TweenTest() : EngineTest(0.5f) {}

    // From (1, 0, 0), 4 m along x per 2-second pass. The first frame starts the tween, so after
    // frame k the tween has run for 0.5 (k - 1) seconds.
    TweenPosition* MakeMover(TweenType type, float delay = 0.0f, EaseType ease = EaseType::Linear) {
        object = engine::GameObject::Create("Coin");
        object->transform().localPosition = {1.0f, 0.0f, 0.0f};
        object->SetActive(false);
        auto* tween = object->AddComponent<TweenPosition>();
        tween->tweenType = type;
        tween->easeType = ease;
        tween->delay = delay;
        tween->tweenPosition = {4.0f, 0.0f, 0.0f};
        object->SetActive(true);
        return tween;
    }
    float X() const { return object->transform().localPosition.x; }

    struct Sample {
        float time;  // tween time within the pass
        float x;
    };
    void ExpectFrames(TweenPosition* tween, const std::vector<Sample>& samples) {
        for (size_t k = 0; k < samples.size(); ++k) {
            Frames(1);
            const float elapsed = 0.5f * static_cast<float>(k) + tween->delay;
            EXPECT_FLOAT_EQ(tween->time, samples[k].time) << "elapsed " << elapsed;
            EXPECT_FLOAT_EQ(X(), samples[k].x) << "elapsed " << elapsed;
        }
    }

    engine::GameObject* object = nullptr;
};

TEST_F(TweenTest, PingPongRunsForwardThenBackEveryOtherPass) {
    TweenPosition* tween = MakeMover(TweenType::pingPong);
    ExpectFrames(tween, {{0.0f, 1.0f},
                         {0.5f, 2.0f},
                         {1.0f, 3.0f},
                         {1.5f, 4.0f},
                         {2.0f, 5.0f},  // second pass: back from the end
                         {1.5f, 4.0f},
                         {1.0f, 3.0f},
                         {0.5f, 2.0f},
                         {0.0f, 1.0f},  // third pass: forward again
                         {0.5f, 2.0f}});
    EXPECT_EQ(tween->lastMultiple, 2);
    EXPECT_FALSE(tween->tweenBack);
    EXPECT_TRUE(tween->tweenActive);
}

TEST_F(TweenTest, LoopJumpsBackToTheStartEveryPass) {
    TweenPosition* tween = MakeMover(TweenType::loop);
    ExpectFrames(tween, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}, {1.5f, 4.0f}, {0.0f, 1.0f}, {0.5f, 2.0f}});
    EXPECT_EQ(tween->lastMultiple, 1);
}

TEST_F(TweenTest, OnceStopsJustShortOfTheEndAndStaysThere) {
    TweenPosition* tween = MakeMover(TweenType::once);
    ExpectFrames(tween, {{0.0f, 1.0f}, {0.5f, 2.0f}, {1.0f, 3.0f}, {1.5f, 4.0f}});
    Frames(1);  // the pass is complete: nothing applied in this frame
    EXPECT_FALSE(tween->tweenActive);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    object->transform().localPosition.x = -7.0f;
    Frames(6);
    EXPECT_FLOAT_EQ(X(), -7.0f);

    // Enabling again re-captures the start but does not revive an ended tween.
    tween->SetEnabled(false);
    tween->SetEnabled(true);
    Frames(3);
    EXPECT_FLOAT_EQ(tween->startPosition.x, -7.0f);
    EXPECT_FALSE(tween->tweenActive);
    EXPECT_FLOAT_EQ(X(), -7.0f);
}

TEST_F(TweenTest, DelayStartsTheTweenThatFarIntoItsPass) {
    TweenPosition* pingPong = MakeMover(TweenType::pingPong, 0.5f);
    ExpectFrames(pingPong, {{0.5f, 2.0f}, {1.0f, 3.0f}, {1.5f, 4.0f}, {2.0f, 5.0f}, {1.5f, 4.0f}});

    // A once tween delayed by a whole pass has ended before it could move anything.
    TweenPosition* once = MakeMover(TweenType::once, 2.0f);
    Frames(1);
    EXPECT_FALSE(once->tweenActive);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 1.0f);
}

TEST_F(TweenTest, ATweenEnabledLaterStartsFromWhereAndWhenItWasEnabled) {
    TweenPosition* tween = MakeMover(TweenType::once, 0.0f, EaseType::EaseOutQuad);
    tween->SetEnabled(false);
    Frames(3);
    object->transform().localPosition.x = 10.0f;
    tween->SetEnabled(true);
    // Out-quad over 2 s: after 1 s three quarters of the way (10 + 4 * 0.75).
    ExpectFrames(tween, {{0.0f, 10.0f}, {0.5f, 11.75f}, {1.0f, 13.0f}});
    EXPECT_FLOAT_EQ(tween->startPosition.x, 10.0f);
}

TEST_F(TweenTest, RotationEasesTheEulerAnglesFromTheCapturedStart) {
    auto* turner = engine::GameObject::Create("Sign");
    turner->transform().SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
    turner->SetActive(false);
    auto* tween = turner->AddComponent<TweenRotation>();
    tween->tweenType = TweenType::pingPong;
    tween->easeType = EaseType::EaseInQuad;
    tween->tweenRotation = {0.0f, 80.0f, 0.0f};
    turner->SetActive(true);

    Frames(3);  // 1 s into the pass: in-quad has covered a quarter
    EXPECT_NEAR(tween->startRotation.y, 10.0f, 1e-3f);
    EXPECT_NEAR(turner->transform().localEulerAngles().y, 30.0f, 1e-3f);
    Frames(2);  // 2 s: at the end of the pass, turning back from there
    EXPECT_NEAR(turner->transform().localEulerAngles().y, 90.0f, 1e-3f);
    Frames(2);  // 3 s: back at 1 s of the pass
    EXPECT_NEAR(turner->transform().localEulerAngles().y, 30.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(TweenTest, ATweenWithoutAPositiveDurationIsReportedOnceAndLeftAlone) {
    engine::LogCapture log;
    TweenPosition* tween = MakeMover(TweenType::loop);
    tween->duration = 0.0f;
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    EXPECT_FALSE(tween->tweenActive);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("TweenPosition on 'Coin' has no positive duration"));
}

}  // namespace
