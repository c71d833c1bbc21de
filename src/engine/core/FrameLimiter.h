#pragma once
// Holds a loop to a frame rate by sleeping at the end of each frame: the window's pacing when the
// display gives no vertical sync, and the pacing of a headless run on the wall clock.
//
// Frames are scheduled on a steady grid (one interval apart), so that a frame that took a little
// longer is made up by a shorter sleep and the average rate holds. A frame that fell more than one
// interval behind (a stall, a scene load) starts a new grid instead: the loop never runs a burst
// of unslept frames to catch up, which would only make time jump in small steps.
//
// The clock and the sleep are parameters so that tests can drive the limiter with a clock of their
// own; the defaults are the steady clock and a real sleep.
#include <chrono>
#include <functional>

namespace engine {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;
    using NowFunction = std::function<Clock::time_point()>;
    using SleepFunction = std::function<void(Clock::time_point)>;

    explicit FrameLimiter(double framesPerSecond, NowFunction now = {}, SleepFunction sleepUntil = {});

    // Call once per frame, at its end: sleeps until the frame's slot has passed.
    void EndFrame();
    // A new rate takes effect from the next frame on; a rate of 0 or less stops the pacing.
    void SetRate(double framesPerSecond);
    double rate() const { return framesPerSecond_; }
    Clock::duration interval() const { return interval_; }

private:
    double framesPerSecond_ = 0.0;
    Clock::duration interval_{};
    NowFunction now_;
    SleepFunction sleepUntil_;
    Clock::time_point next_{};
    bool scheduled_ = false;
};

}  // namespace engine
