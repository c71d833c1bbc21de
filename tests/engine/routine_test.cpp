/*
 * Checks when routines started on components resume, in which order within a frame, and what ends
 * them. Small components note a frame number, a time or a word whenever their routine gets
 * further; a test starts the routine, runs a set number of frames and compares the notes.
 * StartRoutine runs the body up to its first co_await at once, so anything before that is noted in
 * the frame of the call. Everything later depends on the frames run with Frames().
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class RoutineTest : public EngineTest {
protected:
    // At 0.1 s a frame and a time scale of 1, frame n is at time n * 0.1; the expected frame
    // numbers below rely on it.
    RoutineTest() : EngineTest(0.1f) {}
};

// Waits a number of times in a row and notes the frame and time at which each wait ended. finished
// is set after the last wait, or during StartRoutine if steps is zero.
struct Countdown : engine::ComponentOf<Countdown> {
    std::vector<long> stepFrames;
    std::vector<float> stepTimes;
    bool finished = false;
    engine::Routine Run(float seconds, int steps) {
        for (int i = 0; i < steps; ++i) {
            // Each wait counts from the moment the one before it resumed, so the rounding up to a
            // whole frame adds up. Started at 0.1 with 0.25 s, the first ends at 0.35 and resumes
            // at 0.4; the second ends at 0.65 and resumes at 0.7.
            co_await engine::Wait(seconds);
            stepFrames.push_back(engine::Time::frameCount());
            stepTimes.push_back(engine::Time::time());
        }
        finished = true;
    }
};

TEST_F(RoutineTest, WaitEndsAtTheFirstFrameAtOrAfterItsEndTime) {
    auto* countdown = engine::GameObject::Create("Countdown")->AddComponent<Countdown>();
    Frames(1);                                   // time 0.1
    countdown->StartRoutine(countdown->Run(0.25f, 2));  // ends at 0.35, then 0.6 (from 0.4)
    Frames(10);
    EXPECT_EQ(countdown->stepFrames, (std::vector<long>{4, 7}));  // times 0.4 and 0.7
    EXPECT_TRUE(countdown->finished);
}

TEST_F(RoutineTest, WaitsCountScaledTime) {
    auto* countdown = engine::GameObject::Create("Countdown")->AddComponent<Countdown>();
    engine::Time::SetTimeScale(0.5f);            // 0.05 per frame
    countdown->StartRoutine(countdown->Run(1.0f, 1));
    Frames(19);                                   // 0.95 of scaled time
    EXPECT_FALSE(countdown->finished);
    // Frame 20 should reach 1.0, but the sum of many float steps may fall just short of it; frame
    // 21, at about 1.05, leaves no doubt.
    Frames(2);
    EXPECT_TRUE(countdown->finished);
    EXPECT_GE(countdown->stepTimes.at(0), 1.0f);

    engine::Time::SetTimeScale(0.0f);             // paused: waits never end
    // Still true from the first run, so it has to be reset for the check below to mean anything.
    countdown->finished = false;
    countdown->StartRoutine(countdown->Run(0.01f, 1));
    Frames(50);
    EXPECT_FALSE(countdown->finished);
}

// An end-of-frame wait resumes after LateUpdate and a next-frame wait before it: end2 follows
// late2, but next4 comes ahead of late4.
TEST_F(RoutineTest, NextFrameAndEndOfFrameOrder) {
    struct Sequencer : engine::ComponentOf<Sequencer> {
        std::vector<std::string> events;
        void LateUpdate() override { events.push_back("late" + std::to_string(engine::Time::frameCount())); }
        engine::Routine Run() {
            events.push_back("start" + std::to_string(engine::Time::frameCount()));
            co_await engine::EndOfFrame();
            events.push_back("end" + std::to_string(engine::Time::frameCount()));
            co_await engine::EndOfFrame();  // begun at an end of frame: the next one
            events.push_back("end" + std::to_string(engine::Time::frameCount()));
            co_await engine::NextFrame();
            events.push_back("next" + std::to_string(engine::Time::frameCount()));
        }
    };
    auto* s = engine::GameObject::Create("S")->AddComponent<Sequencer>();
    Frames(1);
    // Drops the late1 of the frame just run, so that the list begins with the routine's own start.
    s->events.clear();
    s->StartRoutine(s->Run());
    Frames(3);
    EXPECT_EQ(s->events, (std::vector<std::string>{"start1", "late2", "end2", "late3", "end3", "next4", "late4"}));
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner) {
    auto* object = engine::GameObject::Create("Owner");
    auto* countdown = object->AddComponent<Countdown>();
    countdown->StartRoutine(countdown->Run(0.1f, 100));
    Frames(3);
    const size_t stepsBefore = countdown->stepFrames.size();
    EXPECT_GT(stepsBefore, 0u);

    countdown->SetEnabled(false);  // disabling ends them for good
    // The count is zero as soon as SetEnabled returns, without a frame in between. Enabling again
    // brings nothing back, so the step count must stay as it was.
    EXPECT_EQ(engine().routines().activeCount(), 0u);
    countdown->SetEnabled(true);
    Frames(5);
    EXPECT_EQ(countdown->stepFrames.size(), stepsBefore);

    countdown->StartRoutine(countdown->Run(0.1f, 100));
    engine::Destroy(object);
    Frames(1);
    // From here on the checks ask the engine and no longer touch countdown, which went with its
    // object.
    EXPECT_EQ(engine().routines().activeCount(), 0u);
    Frames(5);  // nothing resumes on a deleted component (the sanitizer build would see it)
}

TEST_F(RoutineTest, StopByHandleAndChildRoutines) {
    struct Parent : engine::ComponentOf<Parent> {
        std::vector<std::string> events;
        engine::Routine Child() {
            events.push_back("child begins");
            co_await engine::Wait(0.2f);
            events.push_back("child ends");
        }
        engine::Routine Run() {
            // Awaiting the child holds the parent back until the child has run to its end, so its
            // two entries come before the parent's.
            co_await Child();
            events.push_back("parent goes on");
        }
        engine::Routine Forever() {
            for (;;) {
                co_await engine::NextFrame();
                events.push_back("tick");
            }
        }
    };
    auto* p = engine::GameObject::Create("P")->AddComponent<Parent>();
    p->StartRoutine(p->Run());
    auto ticking = p->StartRoutine(p->Forever());
    Frames(1);
    // One frame has given one tick. Stopping by handle ends this routine only; the parent's
    // routine on the same component goes on and finishes.
    p->StopRoutine(ticking);
    Frames(3);
    EXPECT_EQ(p->events, (std::vector<std::string>{"child begins", "tick", "child ends", "parent goes on"}));
}

TEST_F(RoutineTest, RealtimeWaitsCountUnscaledTime) {
    struct Pauser : engine::ComponentOf<Pauser> {
        // Stays -1 if the routine never resumes, so a wait that hangs cannot pass for a frame
        // number.
        long resumedInFrame = -1;
        engine::Routine Run() {
            co_await engine::WaitRealtime(0.25f);
            resumedInFrame = engine::Time::frameCount();
        }
    };
    auto* p = engine::GameObject::Create("Pause Menu")->AddComponent<Pauser>();
    engine::Time::SetTimeScale(0.0f);  // the game stands still; the pause menu's timers do not
    p->StartRoutine(p->Run());          // ends at 0.25 of real time: frame 3 (0.3)
    Frames(5);
    EXPECT_EQ(p->resumedInFrame, 3);
}

// Starts its routine while it wakes, before its OnEnable.
struct WakesWithARoutine : engine::ComponentOf<WakesWithARoutine> {
    // Must be set before Awake reads it, so the test that needs it adds the component to an
    // inactive object and activates that afterwards.
    bool hideAfterStarting = false;
    bool started = false;
    std::vector<long> ticks;
    engine::Routine Tick() {
        for (;;) {
            co_await engine::NextFrame();
            ticks.push_back(engine::Time::frameCount());
        }
    }
    void Awake() override {
        // The handle converts to true if the routine was accepted and to false if the start was
        // refused.
        started = static_cast<bool>(StartRoutine(Tick()));
        if (hideAfterStarting) gameObject()->SetActive(false);
    }
};

TEST_F(RoutineTest, RoutineStartedInAwakeRuns) {
    engine::LogCapture capture;
    WakesWithARoutine* inScene = nullptr;
    // The builder writes to a local variable by reference, so the scene has to be loaded before
    // this test returns.
    engine().RegisterScene("Menue", [&](engine::Scene&) {
        inScene = engine::GameObject::Create("In scene")->AddComponent<WakesWithARoutine>();
    });
    engine().LoadScene("Menue");
    auto* direct = engine::GameObject::Create("Direct")->AddComponent<WakesWithARoutine>();
    Frames(2);
    EXPECT_TRUE(direct->started);
    // Both components wake before the first frame, so the first NextFrame ends in frame 1.
    EXPECT_EQ(direct->ticks, (std::vector<long>{1, 2}));
    ASSERT_NE(inScene, nullptr);
    EXPECT_TRUE(inScene->started);
    EXPECT_EQ(inScene->ticks, (std::vector<long>{1, 2}));
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, RoutineStartedInAwakeEndsWhenAwakeHidesTheObject) {
    auto* object = engine::GameObject::Create("Panel");
    object->SetActive(false);
    auto* c = object->AddComponent<WakesWithARoutine>();
    c->hideAfterStarting = true;
    object->SetActive(true);
    Frames(3);
    EXPECT_TRUE(c->started);
    EXPECT_TRUE(c->ticks.empty());
    EXPECT_EQ(engine().routines().activeCount(), 0u);
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
    engine::LogCapture capture;
    auto* object = engine::GameObject::Create("Off");
    auto* countdown = object->AddComponent<Countdown>();
    object->SetActive(false);
    // A refused start shows in two ways: the handle is false and a warning is logged.
    EXPECT_FALSE(countdown->StartRoutine(countdown->Run(0.1f, 1)));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "inactive"));
}

}  // namespace
