#pragma once
// How fast a window's frame loop runs. Without pacing, a loop whose swap does not wait returns
// after microseconds and runs at a million frames per second: the machine's cores burn, and the
// game's float sums drift at such tiny time steps. So the loop runs at the display's rate:
//   - with vertical sync, the buffer swap waits for the display and nothing else is needed;
//   - without it (not offered, refused by the driver, or not actually waiting, as with a minimised
//     window or a software driver), a sleep-based limiter holds the loop to the refresh rate;
//   - a frame rate the game asks for (Display::SetTargetFrameRate) below the display's rate is
//     held by the limiter in both cases.
// A window nobody can see (the offscreen and dummy video drivers: screenshots, tests, benchmarks)
// on a fixed time step is not paced at all: there is no display to keep up with, and its frames'
// times come from the step, not the clock, so it runs as fast as it draws. On the wall clock it
// stays paced, so that its time steps stay those of a display.
#include <string_view>

namespace engine {

// The refresh rate assumed when the display reports none.
inline constexpr int kFallbackRefreshRate = 60;

// The rate the limiter must hold (frames per second), or 0 when the swap alone paces the loop.
// `refreshRate` is the display's (0 or less: unknown), `targetFrameRate` the game's wish (0 or
// less: none).
double LimiterRate(bool vsyncEffective, int refreshRate, int targetFrameRate);

// Whether the window's frames are held to a display's rate; `videoDriver` is SDL's name of the
// running video driver.
bool PacedToDisplay(std::string_view videoDriver, bool fixedTimeStep);

// Whether the swaps of a window with vertical sync really wait: the average frame of a measured
// stretch must last at least half a refresh interval.
bool VsyncLooksEffective(double averageFrameSeconds, int refreshRate);

}  // namespace engine
