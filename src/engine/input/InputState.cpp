/*
 * Turns the levels that sources report into per-frame edges and touch phases. BeginFrame clears
 * the old edges and finished touches, the writers then change levels and positions, and EndFrame
 * derives each touch's movement and phase. Buttons record their edges as they are written, while
 * touch phases are only final after EndFrame.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
    }
    return "?";
}

void InputState::BeginFrame() {
    // Only the edges are cleared; `held` carries over, as the next Set compares against it.
    for (ButtonState& b : buttons_) b.wentDown = b.wentUp = false;
    for (ButtonState& b : mouseButtons_) b.wentDown = b.wentUp = false;
    std::erase_if(touches_, [](const LiveTouch& t) { return t.touch.phase == TouchPhase::Ended; });
    for (LiveTouch& t : touches_) {
        t.beganThisFrame = false;
        t.frameStart = t.touch.position;
    }
}

void InputState::EndFrame() {
    // Movement is net over the frame: from (10, 10) to (13, 10) gives a delta of (3, 0) and Moved,
    // while going out and back gives Stationary. A touch begun and lifted in frame 1 is Began
    // there, Ended in frame 2, and dropped by BeginFrame in frame 3.
    for (LiveTouch& t : touches_) {
        t.touch.deltaPosition = t.touch.position - t.frameStart;
        if (t.beganThisFrame)
            t.touch.phase = TouchPhase::Began;  // even when already lifted: Ended follows next frame
        else if (t.lifted)
            t.touch.phase = TouchPhase::Ended;
        else if (t.touch.deltaPosition != glm::vec2(0.0f))
            t.touch.phase = TouchPhase::Moved;
        else
            t.touch.phase = TouchPhase::Stationary;
    }
}

// Goes through Set so that only held buttons report "went up". Touches are merely marked, leaving
// EndFrame to report their end, and the mouse position is kept.
void InputState::ReleaseAll() {
    for (ButtonState& b : buttons_) b.Set(false);
    for (ButtonState& b : mouseButtons_) b.Set(false);
    axes_.fill(0.0f);
    for (LiveTouch& t : touches_) t.lifted = true;
}

void InputState::SetButton(int button, bool held) {
    if (button >= 0 && button < static_cast<int>(buttons_.size())) buttons_[static_cast<size_t>(button)].Set(held);
}

void InputState::SetAxis(int axis, float value) {
    if (axis < 0 || axis >= static_cast<int>(axes_.size())) return;
    // NaN is tested first because std::clamp would let it through: its comparisons are all false.
    axes_[static_cast<size_t>(axis)] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void InputState::SetMouseButton(int button, bool held) {
    if (button >= 0 && button < static_cast<int>(mouseButtons_.size()))
        mouseButtons_[static_cast<size_t>(button)].Set(held);
}

InputState::LiveTouch* InputState::FindTouch(int64_t key) {
    for (LiveTouch& t : touches_)
        if (t.key == key && !t.lifted) return &t;
    return nullptr;
}

// Finds the smallest id not in use: with 0 and 2 taken it gives 1. A lifted touch keeps its id
// until it is dropped, so two listed touches never share one.
int InputState::FreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(touches_.begin(), touches_.end(),
                                      [id](const LiveTouch& t) { return t.touch.fingerId == id; });
        if (!used) return id;
    }
}

void InputState::BeginTouch(int64_t key, glm::vec2 position) {
    if (LiveTouch* existing = FindTouch(key)) {
        existing->touch.position = position;
        return;
    }
    LiveTouch t;
    t.key = key;
    t.touch.fingerId = FreeFingerId();
    t.touch.position = position;
    t.touch.phase = TouchPhase::Began;
    // Starting from its own position gives a new touch a zero delta unless it also moves in this
    // frame.
    t.frameStart = position;
    t.beganThisFrame = true;
    // Appending keeps the order of arrival that makes index 0 the primary touch.
    touches_.push_back(t);
}

void InputState::MoveTouch(int64_t key, glm::vec2 position) {
    if (LiveTouch* t = FindTouch(key)) t->touch.position = position;
}

void InputState::EndTouch(int64_t key, glm::vec2 position) {
    if (LiveTouch* t = FindTouch(key)) {
        t->touch.position = position;
        t->lifted = true;
    }
}

// For a source that has no final position: the last one reported stands.
void InputState::EndTouch(int64_t key) {
    if (LiveTouch* t = FindTouch(key)) t->lifted = true;
}

}  // namespace engine
