// Work from other threads reaches the main thread through the queue, once per frame, right after
// input; scene objects and the bus complain when another thread touches them (Debug and
// sanitizer builds). Real threads, so that the thread sanitizer build checks the hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/MainThreadQueue.h"
#include "game/foundation/NotificationCenter.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class MainThreadTest : public EngineTest {};

// Notes the frame phase in which the first input arrived and the posted work ran.
class InputProbe : public engine::FrameSystem {
public:
    std::vector<engine::PhaseSlot> Phases() const override { return {{engine::FramePhase::Input}}; }
    void RunPhase(engine::FramePhase) override { ++inputs; }
    int inputs = 0;
};

TEST_F(MainThreadTest, WorkPostedByThreadsRunsOnTheMainThreadAfterInputInPostingOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    InputProbe input;
    engine().AddSystem(&input);
    const std::thread::id mainThread = std::this_thread::get_id();

    // Written only on the main thread (inside the posted work); read there too.
    std::vector<std::vector<int>> received(kThreads);
    int offMainThread = 0;
    int beforeInput = 0;
    std::atomic<bool> go{false};
    const std::shared_ptr<engine::MainThreadQueue> queue = engine().mainThreadQueue();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                queue->Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                    if (input.inputs != engine::Time::frameCount()) ++beforeInput;
                    EXPECT_EQ(engine().phase(), engine::FramePhase::MainThreadQueue);
                    received[t].push_back(i);
                });
            }
        });
    }
    // Frames go on while the threads post: every piece of work runs in some frame, none twice.
    go.store(true, std::memory_order_release);
    for (int frame = 0; frame < 5; ++frame) Frames(1);
    for (auto& thread : threads) thread.join();
    Frames(1);  // whatever came after the last frame's queue phase
    engine().RemoveSystem(&input);

    EXPECT_EQ(offMainThread, 0);
    EXPECT_EQ(beforeInput, 0);
    EXPECT_EQ(engine().mainThreadQueue()->Pending(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(received[t][i], i) << "thread " << t;
    }
}

TEST_F(MainThreadTest, WorkPostedWhileTheQueueRunsWaitsForTheNextFrameAndAFailureStopsNothing) {
    std::vector<long> ranInFrames;
    engine().Post([&] {
        ranInFrames.push_back(engine::Time::frameCount());
        engine().Post([&] { ranInFrames.push_back(engine::Time::frameCount()); });
    });
    engine().Post([] { throw std::runtime_error("bad reply"); });
    engine().Post([&] { ranInFrames.push_back(engine::Time::frameCount()); });
    engine::LogCapture capture;
    Frames(2);
    EXPECT_EQ(ranInFrames, (std::vector<long>{1, 1, 2}));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "bad reply"));
}

TEST(MainThreadQueue, PostingAfterTheEngineHasEndedDropsTheWork) {
    engine::log::SetConsoleEnabled(false);
    std::shared_ptr<engine::MainThreadQueue> queue;
    {
        engine::Engine engine;
        queue = engine.mainThreadQueue();
    }
    bool ran = false;
    std::thread late([&] { queue->Post([&] { ran = true; }); });
    late.join();
    queue.reset();  // the work goes with the queue, unrun
    EXPECT_FALSE(ran);
}

struct Ping : rampion::Notification {};

TEST_F(MainThreadTest, SceneObjectsAndTheBusReportUseFromAnotherThread) {
    if (!engine::kMainThreadChecks) GTEST_SKIP() << "the check is compiled in Debug and sanitizer builds only";
    engine::LogCapture capture;
    // The main thread waits (join) while the other thread works, so nothing here races; the check
    // is about where the call comes from.
    std::thread other([&] {
        EXPECT_FALSE(engine::IsMainThread());
        engine::GameObject::Create("From another thread");
        rampion::NotificationCenter::Publish(Ping());
    });
    other.join();
    EXPECT_TRUE(engine::IsMainThread());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Creating a scene object called on thread"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Publish called on thread"));

    // The same calls on the main thread are fine.
    engine::LogCapture quiet;
    engine().Destroy(engine::GameObject::Create("Here"));
    rampion::NotificationCenter::Publish(Ping());
    Frames(1);
    EXPECT_FALSE(quiet.Contains(engine::LogLevel::Error, "not on the main thread"));
}

}  // namespace
