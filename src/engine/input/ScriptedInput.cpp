/*
 * Queues scripted actions as steps and plays them into the input state at the next Update, in the
 * order they were called. All queued steps land in that one frame, so a script that spans frames
 * must queue between Updates. Press, PressMouse and Tap also leave an entry in releaseDue_, which
 * lets go by itself one Update later; Hold and BeginTouch stay down until told otherwise.
 */
#include "engine/input/ScriptedInput.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"
#include "engine/input/InputState.h"

namespace engine {

void ScriptedInput::SetAxis(std::string_view axis, float value) {
    const int index = input_names::AxisIndex(axis);
    if (index < 0) {
        // Names of axes and buttons share this set, so an unknown name used as both is warned
        // about only once.
        if (warned_.insert(std::string(axis)).second)
            log::Warning("The script sets an unknown input axis \"" + std::string(axis) + "\"");
        return;
    }
    Step step{Kind::Axis, index};
    step.value = value;
    steps_.push_back(step);
}

// Still returns -1 for an unknown name; Push drops that step, so a misspelt button costs a warning
// and nothing else.
int ScriptedInput::KnownButton(std::string_view button) {
    const int index = input_names::ButtonIndex(button);
    if (index < 0 && warned_.insert(std::string(button)).second)
        log::Warning("The script presses an unknown input button \"" + std::string(button) + "\"");
    return index;
}

void ScriptedInput::Push(Kind kind, int index, Hand hand) {
    if (index < 0) return;
    Step step{kind, index};
    step.hand = hand;
    steps_.push_back(step);
}

void ScriptedInput::Press(std::string_view button) { Push(Kind::Button, KnownButton(button), Hand::Press); }
void ScriptedInput::Hold(std::string_view button) { Push(Kind::Button, KnownButton(button), Hand::Hold); }
void ScriptedInput::Release(std::string_view button) { Push(Kind::Button, KnownButton(button), Hand::Release); }
int ScriptedInput::KnownMouseButton(int button) {
    if (button >= 0 && button < input_names::kMouseButtonCount) return button;
    // The "mouse " prefix keeps these numbers apart from button names in the shared set.
    if (warned_.insert("mouse " + std::to_string(button)).second)
        log::Warning("The script presses an unknown mouse button " + std::to_string(button));
    return -1;
}

void ScriptedInput::PressMouse(int button) { Push(Kind::Mouse, KnownMouseButton(button), Hand::Press); }
void ScriptedInput::HoldMouse(int button) { Push(Kind::Mouse, KnownMouseButton(button), Hand::Hold); }
void ScriptedInput::ReleaseMouse(int button) { Push(Kind::Mouse, KnownMouseButton(button), Hand::Release); }

void ScriptedInput::SetMousePosition(glm::vec2 position) {
    Step step{Kind::MousePosition};
    step.position = position;
    steps_.push_back(step);
}

void ScriptedInput::BeginTouch(glm::vec2 position, int finger) {
    // Hand::Hold keeps the finger down; Tap queues the same step with Hand::Press to have it
    // lifted in the next Update.
    Step step{Kind::TouchBegin, finger, Hand::Hold};
    step.position = position;
    steps_.push_back(step);
}

void ScriptedInput::MoveTouch(glm::vec2 position, int finger) {
    Step step{Kind::TouchMove, finger};
    step.position = position;
    steps_.push_back(step);
}

void ScriptedInput::EndTouch(int finger) { steps_.push_back(Step{Kind::TouchEnd, finger}); }

void ScriptedInput::Tap(glm::vec2 position, int finger) {
    Step step{Kind::TouchBegin, finger, Hand::Press};
    step.position = position;
    steps_.push_back(step);
}

void ScriptedInput::Update(InputState& state) {
    // `due` holds the presses made in the previous Update, while releaseDue_ starts collecting
    // this one's. The clear is needed because a moved-from set has unspecified contents.
    std::set<std::pair<Kind, int>> due = std::move(releaseDue_);
    releaseDue_.clear();
    const auto setHeld = [&state](Kind kind, int index, bool held) {
        if (kind == Kind::Button)
            state.SetButton(index, held);
        else
            state.SetMouseButton(index, held);
    };
    for (const Step& step : steps_) {
        switch (step.kind) {
            case Kind::Axis: state.SetAxis(step.index, step.value); break;
            case Kind::MousePosition: state.SetMousePosition(step.position); break;
            case Kind::Button:
            case Kind::Mouse: {
                // A press still waiting for its release: a new press releases it first (so that
                // pressing in consecutive frames goes down in each), a hold keeps it down.
                const bool wasDue = due.erase({step.kind, step.index}) != 0;
                // Pressing Jump in two consecutive frames: in the second it is still held, so
                // setting it to held again would make no edge. Letting go first gives "went up"
                // and then "went down". Two presses within one Update still make a single press,
                // as only the previous Update's are due.
                if (step.hand == Hand::Press && wasDue) setHeld(step.kind, step.index, false);
                setHeld(step.kind, step.index, step.hand != Hand::Release);
                // The last step wins: a Hold or Release after a Press in the same Update cancels
                // the automatic release, and a Press after a Hold schedules one.
                if (step.hand == Hand::Press) releaseDue_.insert({step.kind, step.index});
                else releaseDue_.erase({step.kind, step.index});
                break;
            }
            case Kind::TouchBegin:
                // Without this end, BeginTouch would find the finger still live and only move it.
                // The old touch ends in this frame beside the new one, which takes another finger
                // id because the old id is still in use.
                if (due.erase({Kind::TouchEnd, step.index}) != 0) state.EndTouch(step.index);
                state.BeginTouch(step.index, step.position);
                if (step.hand == Hand::Press) releaseDue_.insert({Kind::TouchEnd, step.index});
                else releaseDue_.erase({Kind::TouchEnd, step.index});
                break;
            case Kind::TouchMove: state.MoveTouch(step.index, step.position); break;
            case Kind::TouchEnd:
                // Both sets are cleared so that no leftover release can later lift a new touch of
                // the same finger.
                due.erase({Kind::TouchEnd, step.index});
                releaseDue_.erase({Kind::TouchEnd, step.index});
                state.EndTouch(step.index);
                break;
        }
    }
    steps_.clear();
    // What remains are last Update's presses that no step took over. Running after the steps lets
    // a move come first: a Tap followed by MoveTouch in the next frame ends at the moved position.
    for (const auto& [kind, index] : due) {
        if (kind == Kind::TouchEnd)
            state.EndTouch(index);
        else
            setHeld(kind, index, false);
    }
}

}  // namespace engine
