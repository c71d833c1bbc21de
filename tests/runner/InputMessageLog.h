#pragma once
// Listens to every input message on the bus and writes down, in arrival order, what it heard:
// "Move(x,y)", "MoveEnd", "Jump", "Duck", "Punch", "Touch", "Cancel". Positions are written in
// their shortest exact form, so comparing the text compares the floats exactly.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/RunnerEvents.h"

namespace testing_support {

class InputMessageLog {
public:
    InputMessageLog() { All<true>(); }
    ~InputMessageLog() { All<false>(); }
    InputMessageLog(const InputMessageLog&) = delete;
    InputMessageLog& operator=(const InputMessageLog&) = delete;

    // What was heard since the last call, space-separated; the log starts afresh.
    std::string Take() {
        std::string heard = std::move(heard_);
        heard_.clear();
        return heard;
    }

    void OnInputMove(const rampion::InputMoveEvent& m) {
        Note(fmt::format("Move({},{})", m.Position.x, m.Position.y));
    }
    void OnInputMoveEnd(const rampion::InputMoveEndEvent&) { Note("MoveEnd"); }
    void OnInputJump(const rampion::InputJumpEvent&) { Note("Jump"); }
    void OnInputDuck(const rampion::InputDuckEvent&) { Note("Duck"); }
    void OnInputPunch(const rampion::InputPunchEvent&) { Note("Punch"); }
    void OnInputTouch(const rampion::InputTouchEvent&) { Note("Touch"); }
    void OnInputCancel(const rampion::InputCancelEvent&) { Note("Cancel"); }

private:
    template <bool subscribe>
    void All() {
        Change<subscribe, &InputMessageLog::OnInputMove>();
        Change<subscribe, &InputMessageLog::OnInputMoveEnd>();
        Change<subscribe, &InputMessageLog::OnInputJump>();
        Change<subscribe, &InputMessageLog::OnInputDuck>();
        Change<subscribe, &InputMessageLog::OnInputPunch>();
        Change<subscribe, &InputMessageLog::OnInputTouch>();
        Change<subscribe, &InputMessageLog::OnInputCancel>();
    }
    template <bool subscribe, auto Method>
    void Change() {
        if constexpr (subscribe)
            rampion::NotificationCenter::Subscribe<Method>(this);
        else
            rampion::NotificationCenter::Unsubscribe<Method>(this);
    }
    void Note(const std::string& what) { heard_ += (heard_.empty() ? "" : " ") + what; }

    std::string heard_;
};

}  // namespace testing_support
