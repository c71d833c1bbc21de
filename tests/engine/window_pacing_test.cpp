// What the window does with the platform's events and how fast its loop runs, tested without a
// display: the event-to-pause mapping, the choice between vertical sync and the limiter, and the
// limiter itself on a clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "engine/core/FrameLimiter.h"
#include "engine/platform/ApplicationPause.h"
#include "engine/platform/WindowPacing.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

SDL_Event AppEvent(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event WindowEvent(uint8_t which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    return event;
}

TEST(ApplicationPause, OnlyARealSuspendPausesNotFocusOrMinimising) {
    using engine::PauseSignal;
    struct Case {
        SDL_Event event;
        PauseSignal expected;
        const char* what;
    };
    const Case cases[] = {
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), PauseSignal::None, "focus lost (alt-tab)"},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), PauseSignal::None, "focus gained"},
        {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), PauseSignal::None, "minimised"},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), PauseSignal::None, "restored"},
        {WindowEvent(SDL_WINDOWEVENT_HIDDEN), PauseSignal::None, "hidden"},
        {AppEvent(SDL_APP_WILLENTERBACKGROUND), PauseSignal::Pause, "will enter background"},
        {AppEvent(SDL_APP_DIDENTERBACKGROUND), PauseSignal::Pause, "did enter background"},
        {AppEvent(SDL_APP_WILLENTERFOREGROUND), PauseSignal::Resume, "will enter foreground"},
        {AppEvent(SDL_APP_DIDENTERFOREGROUND), PauseSignal::Resume, "did enter foreground"},
        {AppEvent(SDL_KEYDOWN), PauseSignal::None, "a key"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::PauseSignalOf(c.event), c.expected) << c.what;
}

struct PauseListener : engine::ComponentOf<PauseListener> {
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

class PauseTest : public EngineTest {};

TEST_F(PauseTest, ComponentsHearEachChangeOnceThoughTheWillAndTheDidBothArrive) {
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<PauseListener>();
    for (bool paused : {true, true, false, false, true}) engine().SetPaused(paused);
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(engine().paused());
}

TEST(WindowPacing, TheLimiterHoldsTheRateWhereTheSwapDoesNot) {
    struct Case {
        bool vsync;
        int refresh;
        int target;
        double expected;
    };
    const Case cases[] = {
        {true, 60, -1, 0.0},   // the swap waits: nothing more to do
        {false, 60, -1, 60.0},  // no vertical sync: the display's rate by sleeping
        {false, 144, -1, 144.0},
        {false, 0, -1, 60.0},  // the display reports no rate
        {true, 144, 60, 60.0},  // the game asks for less than the display gives
        {false, 144, 60, 60.0},
        {true, 60, 120, 0.0},  // more than the display gives: the display's rate
        {false, 60, 120, 60.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::LimiterRate(c.vsync, c.refresh, c.target), c.expected)
            << c.vsync << " " << c.refresh << " " << c.target;

    EXPECT_TRUE(engine::VsyncLooksEffective(1.0 / 60.0, 60));
    EXPECT_TRUE(engine::VsyncLooksEffective(1.0 / 75.0, 60));     // a little fast: still the display
    EXPECT_FALSE(engine::VsyncLooksEffective(1.0 / 100000.0, 60));  // a swap that never waits
    EXPECT_FALSE(engine::VsyncLooksEffective(1.0 / 1000.0, 0));
}

TEST(WindowPacing, OnlyAnUnseenWindowOnAFixedStepRunsUnpaced) {
    struct Case {
        const char* driver;
        bool fixedStep;
        bool paced;
    };
    const Case cases[] = {
        {"x11", true, true},  // someone watches the bot race: real speed
        {"wayland", false, true},
        {"offscreen", true, false},  // screenshots and benchmarks: as fast as it draws
        {"dummy", true, false},
        {"offscreen", false, true},  // on the wall clock the steps must stay a display's
        {"", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::PacedToDisplay(c.driver, c.fixedStep), c.paced) << c.driver << " " << c.fixedStep;
}

// A clock that moves only when the limiter sleeps or the test says a frame took time.
class FakeClock {
public:
    using TimePoint = engine::FrameLimiter::Clock::time_point;
    TimePoint now{};
    std::vector<std::chrono::microseconds> sleeps;

    engine::FrameLimiter Limiter(double rate) {
        return engine::FrameLimiter(
            rate, [this] { return now; },
            [this](TimePoint until) {
                sleeps.push_back(std::chrono::duration_cast<std::chrono::microseconds>(until - now));
                now = until;
            });
    }
    void Work(std::chrono::microseconds spent) { now += spent; }
};

TEST(FrameLimiter, EmptyFramesLastOneIntervalAndLateOnesAreMadeUpWithoutBursts) {
    using std::chrono::microseconds;
    FakeClock clock;
    engine::FrameLimiter limiter = clock.Limiter(50.0);  // 20 ms a frame
    const auto start = clock.now;
    for (int i = 0; i < 10; ++i) limiter.EndFrame();
    EXPECT_EQ(clock.now - start, std::chrono::milliseconds(200));

    // A frame that took 5 ms sleeps 15; one 25 ms late makes the next sleep shorter.
    clock.sleeps.clear();
    clock.Work(microseconds(5000));
    limiter.EndFrame();
    clock.Work(microseconds(25000));
    limiter.EndFrame();
    clock.Work(microseconds(1000));
    limiter.EndFrame();
    EXPECT_EQ(clock.sleeps, (std::vector<microseconds>{microseconds(15000), microseconds(14000)}));

    // A stall of many intervals starts a new grid: the frames after it are paced, not rushed.
    clock.sleeps.clear();
    clock.Work(microseconds(500000));
    limiter.EndFrame();
    for (int i = 0; i < 3; ++i) limiter.EndFrame();
    EXPECT_EQ(clock.sleeps, (std::vector<microseconds>(3, microseconds(20000))));

    // Rate 0 paces nothing.
    clock.sleeps.clear();
    limiter.SetRate(0.0);
    for (int i = 0; i < 3; ++i) limiter.EndFrame();
    EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace
