/*
 * Paces a loop by remembering when the current slot ends and sleeping until then. SetRate derives
 * the interval and drops the schedule, so the next EndFrame starts a grid from its own time. A
 * zero interval makes EndFrame return at once.
 */
#include "engine/core/FrameLimiter.h"

#include <thread>
#include <utility>

namespace engine {

FrameLimiter::FrameLimiter(double framesPerSecond, NowFunction now, SleepFunction sleepUntil)
    : now_(now ? std::move(now) : NowFunction([] { return Clock::now(); })),
      sleepUntil_(sleepUntil ? std::move(sleepUntil)
                             : SleepFunction([](Clock::time_point until) { std::this_thread::sleep_until(until); })) {
    SetRate(framesPerSecond);
}

void FrameLimiter::SetRate(double framesPerSecond) {
    framesPerSecond_ = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
    interval_ = framesPerSecond_ > 0.0
                    ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond_))
                    : Clock::duration::zero();
    scheduled_ = false;
}

void FrameLimiter::EndFrame() {
    if (interval_ <= Clock::duration::zero()) return;
    const Clock::time_point now = now_();
    if (!scheduled_) {
        next_ = now + interval_;
        scheduled_ = true;
    }
    // With a 10 ms interval and next_ at 100: now 97 sleeps to 100 and sets 110; now 104 skips the
    // sleep and sets 110; now 115 sets 125.
    if (now < next_) {
        sleepUntil_(next_);
        next_ += interval_;
    } else if (now - next_ >= interval_) {
        next_ = now + interval_;  // fell behind: a new grid from here, no burst to catch up
    } else {
        next_ += interval_;  // a little late: the next sleep is shorter
    }
}

}  // namespace engine
