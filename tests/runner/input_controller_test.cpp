// The input controller turns named inputs, touches, the mouse and the on-screen controls into the
// game's input messages. Driven by the scripted source, one frame at a time.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/GameObject.h"
#include "game/runner/InputController.h"
#include "runner/InputMessageLog.h"
#include "support/EngineFixture.h"

using rampion::InputController;
using testing_support::EngineTest;
using testing_support::InputMessageLog;

namespace {

// Members are initialised in the order they are declared: the log subscribes first, then the
// scripted source takes over, and the controller is created last. Nothing it publishes can be
// missed, and it never runs a frame on another source.
class InputControllerTest : public EngineTest {
protected:
    InputControllerTest()
        : scripted(engine::InputService::Of(engine()).UseScriptedSource()),
          controller(engine::GameObject::Create("Input Controller")->AddComponent<InputController>()) {}

    // One frame after `script`, with what the controller published in it.
    struct Step {
        // Runs before the frame, so the controller sees these inputs in that same frame.
        std::function<void(engine::ScriptedInput&)> script;
        const char* heard;
        const char* what;
    };
    // Steps build on each other: an axis, button or finger left down by one step is still down in
    // the next. Take empties the log, so each expectation covers exactly one frame. A mismatch is
    // reported and the remaining steps still run.
    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            step.script(scripted);
            engine().Frame();
            EXPECT_EQ(log.Take(), step.heard) << step.what;
        }
    }

    InputMessageLog log;
    engine::ScriptedInput& scripted;
    InputController* controller;
};

using S = engine::ScriptedInput&;
// Changes no input, which makes it the way to let a held axis, button or finger last one more
// frame.
void Nothing(S) {}

// The threshold counts as movement on both sides: 0.0099 is silent while 0.01 and -0.01 are sent.
// The y part is 0 for the axis, and the text compares the exact float. Returning to 0 sends no
// MoveEnd, so a listener cannot rely on one after keyboard or stick steering.
TEST_F(InputControllerTest, TheSteeringAxisMovesPastAHundredth) {
    Run({
        {Nothing, "", "at rest nothing is sent"},
        {[](S s) { s.SetAxis("Horizontal", 0.005f); }, "", "a resting thumb"},
        {[](S s) { s.SetAxis("Horizontal", 0.0099f); }, "", "just short of the threshold"},
        {[](S s) { s.SetAxis("Horizontal", -0.01f); }, "Move(-0.01,0)", "the threshold itself moves"},
        {[](S s) { s.SetAxis("Horizontal", 0.01f); }, "Move(0.01,0)", "on either side"},
        {[](S s) { s.SetAxis("Horizontal", 0.73f); }, "Move(0.73,0)", "the value goes out unchanged"},
        {Nothing, "Move(0.73,0)", "a held axis moves every frame"},
        {[](S s) { s.SetAxis("Horizontal", 0); }, "", "back to rest: no move and no move end"},
        {[](S s) { s.SetAxis("Vertical", 0.3f); }, "", "the vertical axis does not steer"},
    });
}

// The axis acts by its level, the buttons by the moment they go down. An axis held at 0.7 for
// three frames gives three jumps, while a held Slide button gives a single duck. Both sources of
// one action merge within a frame, so 0.9 together with the Jump button is one jump. The axis
// returns to 0 before Slide is held, so that duck can come only from the button.
TEST_F(InputControllerTest, TheVerticalAxisRepeatsAndTheButtonsCountOncePerPress) {
    Run({
        {[](S s) { s.SetAxis("Vertical", 0.7f); }, "Jump", "up past half jumps"},
        {Nothing, "Jump", "and again while held"},
        {Nothing, "Jump", "three frames, three jumps"},
        {[](S s) { s.SetAxis("Vertical", 0.49f); }, "", "short of half"},
        {[](S s) { s.SetAxis("Vertical", 0.5f); }, "Jump", "half itself jumps"},
        {[](S s) { s.SetAxis("Vertical", -0.5f); }, "Duck", "down to half ducks"},
        {[](S s) { s.SetAxis("Vertical", -0.49f); }, "", "short of half down"},
        {[](S s) { s.SetAxis("Vertical", -0.6f); s.Press("Jump"); }, "Duck Jump", "duck comes before jump"},
        {[](S s) { s.SetAxis("Vertical", 0.9f); s.Press("Jump"); }, "Jump", "axis and button make one jump"},
        {[](S s) { s.SetAxis("Vertical", 0); s.Hold("Slide"); }, "Duck", "the slide button ducks"},
        {Nothing, "", "once per press, however long it is held"},
        {[](S s) { s.Release("Slide"); s.Hold("Jump"); }, "Jump", "the jump button jumps"},
        {Nothing, "", "once per press"},
        {[](S s) { s.Release("Jump"); s.Hold("Punch"); }, "Punch", "the punch button punches"},
        {Nothing, "", "once per press"},
        {[](S s) { s.Release("Punch"); s.Hold("Cancel"); }, "Cancel", "the cancel button goes back"},
        {Nothing, "", "once per press"},
        {[](S s) { s.Release("Cancel"); s.Press("Submit"); }, "", "submit is the interface's, not a message"},
    });
}

// The script sets the inputs in the exact reverse of the expected output, so the order heard must
// come from the controller and not from the order of the inputs.
TEST_F(InputControllerTest, OneFrameOfEverythingComesOutInItsFixedOrder) {
    Run({
        {[](S s) {
             s.Press("Cancel");
             s.BeginTouch({10, 10});
             s.Press("Punch");
             s.Press("Jump");
             s.SetAxis("Vertical", -1);
             s.SetAxis("Horizontal", -0.25f);
         },
         "Move(-0.25,0) Duck Jump Punch Touch Cancel", "move, duck, jump, punch, touch, cancel"},
    });
}

// Merging happens per frame, not per gesture: a click while a finger rests is a message of its
// own, but a tap and a click in the same frame make one. The second finger has index 1 and stays
// silent even though it is newly down. The empty step after the tap lets it end before the mouse
// buttons are tried.
TEST_F(InputControllerTest, ANewFirstTouchOrALeftClickIsOneTouchMessage) {
    Run({
        {[](S s) { s.BeginTouch({100, 200}); }, "Touch", "a finger comes down"},
        {Nothing, "", "a finger that stays is no new touch"},
        {[](S s) { s.MoveTouch({140, 200}); }, "", "nor one that moves"},
        {[](S s) { s.BeginTouch({300, 50}, 1); }, "", "a second finger is not the first touch"},
        {[](S s) { s.PressMouse(0); }, "Touch", "a click while the first touch rests still counts"},
        {[](S s) { s.EndTouch(); s.EndTouch(1); }, "", "lifting is no touch"},
        {Nothing, "", "all fingers gone"},
        {[](S s) { s.Tap({5, 5}); s.PressMouse(0); }, "Touch", "a touch and a click in one frame: one message"},
        {Nothing, "", "the tap's end"},
        {[](S s) { s.PressMouse(1); s.PressMouse(2); }, "", "only the left button clicks"},
        {[](S s) { s.HoldMouse(0); }, "Touch", "a click"},
        {Nothing, "", "a held button clicks once"},
        {[](S s) { s.ReleaseMouse(0); }, "", "letting go is no click"},
    });
}

// These methods are called directly, as interface controls would, so the message has to be in the
// log before any frame runs.
TEST_F(InputControllerTest, TheOnScreenControlsPublishAtOnce) {
    struct Case {
        std::function<void(InputController&)> operations;
        const char* heard;
        const char* what;
    };
    // The punch cases trace one flag: TouchStart sets it, Press clears it, and TouchUp punches if
    // it is set but leaves it alone. Start, up, up therefore gives two punches, and start, press,
    // up gives none until another TouchStart.
    const Case cases[] = {
        {[](InputController& c) { c.Move({0.3f, -0.2f}); }, "Move(0.3,-0.2)", "the joystick's position unchanged"},
        {[](InputController& c) { c.Move({0.001f, 0}); }, "Move(0.001,0)", "no threshold for the joystick"},
        {[](InputController& c) { c.MoveEnd(); }, "MoveEnd", "the thumb lets go"},
        {[](InputController& c) { c.Jump(); }, "Jump", "the jump button"},
        {[](InputController& c) { c.Duck(); }, "Duck", "the duck button"},
        {[](InputController& c) { c.TouchStart(), c.TouchUp(); }, "Punch", "a tap on the punch area punches"},
        {[](InputController& c) { c.TouchStart(), c.Press(), c.TouchUp(); }, "", "a long press does not"},
        {[](InputController& c) { c.TouchStart(), c.TouchUp(), c.TouchUp(); }, "Punch Punch",
         "the flag stays set after a punch"},
        {[](InputController& c) { c.TouchUp(); }, "", "a lift with no touch before it"},
        {[](InputController& c) { c.TouchStart(); }, "", "the touch alone sends nothing"},
        {[](InputController& c) { c.TouchStart(), c.Press(), c.TouchStart(), c.TouchUp(); }, "Punch",
         "a new touch after a press is a tap again"},
    };
    // A new controller for each case keeps that flag from leaking. Reused after the double punch,
    // it would still be set, and the lift with no touch before it would punch.
    for (const Case& c : cases) {
        auto* fresh = engine::GameObject::Create("On-screen Controls")->AddComponent<InputController>();
        c.operations(*fresh);
        EXPECT_EQ(log.Take(), c.heard) << c.what;
        // The scripted source is at rest here, so the fixture's own controller stays quiet as
        // well. An empty log shows that the direct call was neither repeated nor put off to the
        // frame.
        engine().Frame();
        EXPECT_EQ(log.Take(), "") << c.what << ": and nothing more in the next frame";
    }
}

}  // namespace
