/*
 * Times the gap between successive Input phases with a replaceable clock and averages the recent
 * gaps for display. RunPhase feeds a sliding window, frames_, and keeps its total in sum_; the two
 * must change together, since averageFrameSeconds divides the total by the window's size.
 * Measuring goes on while the display is hidden, so the average is already there when it is
 * switched on.
 */
#include "engine/render/overlay/FrameTimeOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/input/InputNames.h"
#include "engine/input/InputService.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/render/overlay/OverlayItems.h"

namespace engine {
namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr float kTextSize = 15.0f;
constexpr float kMargin = 8.0f;
constexpr float kPadding = 6.0f;

}  // namespace

FrameTimeOverlay::FrameTimeOverlay() : clock_(SteadySeconds) {}

void FrameTimeOverlay::SetClock(Clock clock) {
    // An empty function brings the steady clock back. The history goes too, because readings of
    // two clocks need not share a starting point.
    clock_ = clock ? std::move(clock) : Clock(SteadySeconds);
    hasLast_ = false;
    frames_.clear();
    sum_ = 0.0;
}

void FrameTimeOverlay::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    Engine& engine = Engine::Get();
    if (InputService* input = engine.FindService<InputService>();
        input && input->GetButtonDown(input_names::kToggleFrameTime))
        visible_ = !visible_;

    const double now = clock_();
    if (hasLast_) {
        const double frame = now - last_;
        // A reading that jumps back or is not finite adds no frame, but last_ still moves on, so
        // later gaps are measured from the newer reading.
        if (std::isfinite(frame) && frame >= 0.0) {
            frames_.push_back(frame);
            sum_ += frame;
            if (frames_.size() > kWindow) {
                sum_ -= frames_.front();
                frames_.pop_front();
            }
        }
    }
    last_ = now;
    hasLast_ = true;
}

double FrameTimeOverlay::averageFrameSeconds() const {
    return frames_.empty() ? 0.0 : sum_ / static_cast<double>(frames_.size());
}

std::string FrameTimeOverlay::Text() const {
    if (frames_.empty()) return {};
    const double average = averageFrameSeconds();
    char text[64];
    // Guards the division: 0.02 s prints as 20.0 ms and 50 FPS, while an average of 0 has no rate
    // to show.
    if (average > 0.0)
        std::snprintf(text, sizeof text, "%.1f ms  %.0f FPS", average * 1000.0, 1.0 / average);
    else
        std::snprintf(text, sizeof text, "0.0 ms");
    return text;
}

void FrameTimeOverlay::AppendTo(std::vector<OverlayItem>& items, const DrawingSurface& surface) const {
    if (!visible_) return;
    const std::string text = frames_.empty() ? std::string("-- ms") : Text();
    FontLibrary& fonts = FontLibrary::Of(Engine::Get());
    const glm::vec2 size = fonts.Measure(text, FontStyle::Bold, kTextSize);
    const ScreenRect panel{glm::vec2(kMargin), glm::vec2(kMargin) + size + glm::vec2(2.0f * kPadding)};
    items.push_back(MakePanelItem(panel, {0.0f, 0.0f, 0.0f, 0.6f}, 4.0f));
    TextStyle style;
    style.font = FontStyle::Bold;
    style.size = kTextSize;
    style.alignment = TextAnchor::MiddleCenter;
    if (auto item = MakeTextItem(fonts, text, style, panel, surface.pixelsPerPoint())) items.push_back(std::move(*item));
}

}  // namespace engine
