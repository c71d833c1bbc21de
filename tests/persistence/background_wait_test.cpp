// A frame that polls the save worker gets its result in the same frame in every run under a fixed
// time step (the poll waits for the worker); on the wall clock the poll never holds the frame.
#include <gtest/gtest.h>

#include <thread>

#include "SaveTestSupport.h"
#include "engine/scene/BackgroundWaits.h"
#include "support/EngineFixture.h"

using namespace save_test;

namespace {

engine::EngineConfig Config(float fixedDeltaTime) {
    engine::log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.fixedDeltaTime = fixedDeltaTime;
    return config;
}

TEST(BackgroundWaits, FollowTheTimeStepUnlessTheConfigurationSays) {
    EXPECT_FALSE(engine::BackgroundWaitsAreDeterministic());  // no engine
    struct Case {
        float fixedDeltaTime;
        std::optional<bool> setting;
        bool expected;
    };
    for (const Case& c : {Case{1.0f / 60.0f, {}, true}, Case{0.0f, {}, false}, Case{1.0f / 60.0f, false, false},
                          Case{0.0f, true, true}}) {
        engine::EngineConfig config = Config(c.fixedDeltaTime);
        config.deterministicBackgroundWaits = c.setting;
        engine::Engine engine(config);
        EXPECT_EQ(engine::BackgroundWaitsAreDeterministic(), c.expected) << c.fixedDeltaTime;
    }
}

TEST(BackgroundWaits, UnderAFixedStepTheFirstPollAfterASaveReportsIt) {
    engine::Engine engine(Config(1.0f / 60.0f));
    TempDir dir;
    auto gated = std::make_shared<GatedStorage>(dir.Path() / "game.dat");
    TestManager manager;
    auto callback = std::make_shared<RecordingCallback>();
    manager.Save(gated, callback);
    ASSERT_TRUE(gated->WaitForWriter());
    // The worker is held until this thread opens the gate a moment later; the poll must wait for
    // it rather than report "still running". (The pause only gives a poll that does not wait the
    // chance to look too early; nothing here depends on how long the write takes.)
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gated->Open();
    });
    manager.Update();
    opener.join();
    EXPECT_EQ(callback->successes, 1);
    EXPECT_FALSE(manager.IsBusy());
}

TEST(BackgroundWaits, OnTheWallClockThePollDoesNotHoldTheFrame) {
    engine::Engine engine(Config(0.0f));
    TempDir dir;
    auto gated = std::make_shared<GatedStorage>(dir.Path() / "game.dat");
    TestManager manager;
    auto callback = std::make_shared<RecordingCallback>();
    manager.Save(gated, callback);
    ASSERT_TRUE(gated->WaitForWriter());
    manager.Update();  // the worker is held at the gate: a poll that waited would never return
    EXPECT_EQ(callback->successes, 0);
    EXPECT_TRUE(manager.IsBusy());
    gated->Open();
    ASSERT_TRUE(PollUntilIdle(manager));
    EXPECT_EQ(callback->successes, 1);
}

}  // namespace
