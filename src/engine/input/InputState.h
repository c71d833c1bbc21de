#pragma once
// What the input devices say in the current frame: per named button whether it is held and
// whether it went down or up in this frame, per named axis its value, the mouse buttons and
// position, and the touches.
//
// Sources write here only during the input phase, between BeginFrame and EndFrame, and report
// levels, not edges: a source says "Jump is held now" or "no longer held" as often as it likes and
// the state turns changes into "went down" and "went up". A press and a release inside one frame
// therefore still report "went down" in that frame (and "went up" too), so no tap is lost to a
// low frame rate. A touch that begins and ends inside one frame is reported as begun in that frame
// and as ended in the next, for the same reason.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputNames.h"
#include "engine/input/Touch.h"

namespace engine {

struct ButtonState {
    bool held = false;
    bool wentDown = false;  // pressed during this frame
    bool wentUp = false;    // released during this frame

    void Set(bool nowHeld) {
        if (nowHeld == held) return;
        held = nowHeld;
        (nowHeld ? wentDown : wentUp) = true;
    }
    // Held now, or pressed at some moment of this frame.
    bool pressed() const { return held || wentDown; }
};

class InputState {
public:
    // --- frame boundaries (the input service calls these) ---
    // Clears this frame's edges and drops the touches that ended last frame.
    void BeginFrame();
    // Settles each touch's phase from what happened to it since BeginFrame.
    void EndFrame();
    // Everything to rest: held buttons go up (in this frame), axes to 0, live touches end. For a
    // change of source, a controller that is unplugged, a focus that is lost.
    void ReleaseAll();

    // --- writers (the sources) ---
    // By index into input_names::kButtons / kAxes; out-of-range indices are ignored.
    void SetButton(int button, bool held);
    void SetAxis(int axis, float value);  // clamped to -1..1; not a number counts as 0
    void SetMouseButton(int button, bool held);
    void SetMousePosition(glm::vec2 position) { mousePosition_ = position; }
    // `key` is the source's name for the finger; positions as in Touch. A second begin for a live
    // key moves it; a move or end for an unknown key is ignored.
    void BeginTouch(int64_t key, glm::vec2 position);
    void MoveTouch(int64_t key, glm::vec2 position);
    void EndTouch(int64_t key, glm::vec2 position);
    void EndTouch(int64_t key);

    // --- readers ---
    const ButtonState& button(int index) const { return buttons_[static_cast<size_t>(index)]; }
    float axis(int index) const { return axes_[static_cast<size_t>(index)]; }
    const ButtonState& mouseButton(int index) const { return mouseButtons_[static_cast<size_t>(index)]; }
    glm::vec2 mousePosition() const { return mousePosition_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // In the order the fingers came down; the first is the primary touch.
    const Touch& touch(int index) const { return touches_[static_cast<size_t>(index)].touch; }

private:
    struct LiveTouch {
        int64_t key = 0;
        Touch touch;
        glm::vec2 frameStart{0.0f};  // where it was when this frame began
        bool beganThisFrame = false;
        bool lifted = false;  // the finger is up: the touch reports Ended once, then goes
    };
    // The live touch of this finger; lifted ones are no longer found (the key may come back as a
    // new touch).
    LiveTouch* FindTouch(int64_t key);
    int FreeFingerId() const;

    std::array<ButtonState, input_names::kButtons.size()> buttons_{};
    std::array<float, input_names::kAxes.size()> axes_{};
    std::array<ButtonState, input_names::kMouseButtonCount> mouseButtons_{};
    glm::vec2 mousePosition_{0.0f};
    std::vector<LiveTouch> touches_;
};

}  // namespace engine
