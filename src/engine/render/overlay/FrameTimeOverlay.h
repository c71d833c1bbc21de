#pragma once
// The frame-time display: F3 (the input "ToggleFrameTime") switches it on and off. It shows the
// time a frame takes in milliseconds and the frames per second, averaged over the last frames so
// the digits hold still long enough to read, top-left over everything else.
//
// It measures the wall clock between input phases, not engine time: under a fixed time step the
// engine's delta never changes, the real frame time does.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ViewMath.h"
#include "engine/render/overlay/OverlayItem.h"
#include "engine/scene/Engine.h"

namespace engine {

class FrameTimeOverlay : public FrameSystem {
public:
    // After the input service has read this frame's keys.
    static constexpr int kInputOrder = 200;
    // Frames averaged.
    static constexpr std::size_t kWindow = 30;

    // Seconds from some fixed moment; a test hands in a clock of its own.
    using Clock = std::function<double()>;

    FrameTimeOverlay();

    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Input, kInputOrder}}; }
    void RunPhase(FramePhase phase) override;

    bool visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void SetClock(Clock clock);

    // The average frame over the window, seconds; 0 before two frames were seen.
    double averageFrameSeconds() const;
    // "16.7 ms  60 FPS"; empty before two frames were seen.
    std::string Text() const;

    // The display's panel and text, when it is visible.
    void AppendTo(std::vector<OverlayItem>& items, const DrawingSurface& surface) const;

private:
    Clock clock_;
    bool visible_ = false;
    bool hasLast_ = false;
    double last_ = 0.0;
    std::deque<double> frames_;
    double sum_ = 0.0;
};

}  // namespace engine
