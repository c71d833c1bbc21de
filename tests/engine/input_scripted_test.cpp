// The input service's frame semantics, driven by the scripted source: buttons that go down and up
// across frames, axes, the mouse, touches, the null source of headless runs, and names that do not
// exist. Game code reads through the Input facade, as components do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptedInput.h"
#include "support/EngineFixture.h"

using engine::Input;
using engine::TouchPhase;
using testing_support::EngineTest;

namespace {

class InputTest : public EngineTest {
protected:
    // The fixture base is constructed before this member, so the engine already exists when its
    // input service is asked for the source. The reference names the source the service reads, so
    // whatever a test scripts reaches the Input facade through the next frame.
    InputTest() : scripted(engine::InputService::Of(engine()).UseScriptedSource()) {}
    engine::ScriptedInput& scripted;
};

// What a component sees of one button in its Update.
struct Seen {
    bool down, held, up;
    // Compares all three flags, so a step fails on an extra edge as well as on a missing one.
    bool operator==(const Seen&) const = default;
};

struct ButtonWatcher : engine::ComponentOf<ButtonWatcher> {
    std::vector<Seen> seen;
    void Update() override {
        // The values follow the order of the fields in Seen: down, held, up. Reading in Update
        // gives the state that game code gets in that frame.
        seen.push_back({Input::GetButtonDown("Jump"), Input::GetButton("Jump"), Input::GetButtonUp("Jump")});
    }
};

// Lets the test framework print a readable value when a comparison fails. It has to be in the
// namespace of Seen to be found.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{down " << s.down << ", held " << s.held << ", up " << s.up << "}";
}

TEST_F(InputTest, ButtonsGoDownAndUpOnceAcrossFrames) {
    auto* watcher = engine::GameObject::Create("Watcher")->AddComponent<ButtonWatcher>();
    using Script = void (*)(engine::ScriptedInput&);
    struct Step {
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the source as its argument.
        Script script;
        Seen expected;
        const char* what;
    };
    // Each step is one frame and starts from the state the step before it left, so the steps
    // cannot be reordered or removed singly. With presses in two consecutive frames, the second
    // frame sees the first press come up and the new one go down, which gives all three flags. The
    // Hold after that finds the button already down, so it keeps it held without a new down edge.
    const Step steps[] = {
        {[](auto& s) { s.Press("Jump"); }, {true, true, false}, "a press goes down"},
        {[](auto&) {}, {false, false, true}, "and comes up by itself the next frame"},
        {[](auto&) {}, {false, false, false}, "then rests"},
        {[](auto& s) { s.Hold("Jump"); }, {true, true, false}, "a hold goes down"},
        {[](auto&) {}, {false, true, false}, "and stays down without going down again"},
        {[](auto& s) { s.Release("Jump"); }, {false, false, true}, "until released"},
        {[](auto& s) { s.Press("Jump"); s.Release("Jump"); }, {true, true, true},
         "a press and a release within one frame still count as a press"},
        {[](auto&) {}, {false, false, false}, "and leave nothing behind"},
        {[](auto& s) { s.Press("Jump"); }, {true, true, false}, "pressing in consecutive frames"},
        {[](auto& s) { s.Press("Jump"); }, {true, true, true}, "goes down in each of them"},
        {[](auto& s) { s.Hold("Jump"); }, {false, true, false}, "a hold after a press keeps it down"},
        {[](auto&) {}, {false, true, false}, "for as long as it is held"},
        {[](auto& s) { s.Release("Jump"); }, {false, false, true}, "released"},
    };
    for (const Step& step : steps) {
        step.script(scripted);
        // Cleared for each step, so that the one entry found afterwards belongs to this frame and
        // shows that Update ran exactly once.
        watcher->seen.clear();
        engine().Frame();
        ASSERT_EQ(watcher->seen.size(), 1u);
        EXPECT_EQ(watcher->seen[0], step.expected) << step.what;
    }
    // The other buttons never moved.
    for (const char* other : {"Slide", "Punch", "Cancel", "Submit"}) {
        EXPECT_FALSE(Input::GetButton(other)) << other;
        EXPECT_FALSE(Input::GetButtonUp(other)) << other;
    }
}

TEST_F(InputTest, AxesHoldTheirValueWithinRange) {
    scripted.SetAxis("Horizontal", -0.01f);
    scripted.SetAxis("Vertical", 0.7f);
    // Scripted values are read after a frame has run, since the service takes them over from its
    // source there.
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.01f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.7f);
    Frames(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.7f) << "an axis stays until it is set again";

    engine::LogCapture capture;
    scripted.SetAxis("Horizontal", 2.5f);
    // NaN needs its own case besides the range limit: every comparison with it is false, so a
    // simple clamp could let it through. It must read as 0, while 2.5 is cut to 1.
    scripted.SetAxis("Vertical", std::numeric_limits<float>::quiet_NaN());
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, MouseButtonZeroAndItsPosition) {
    scripted.SetMousePosition({12.0f, 34.0f});
    // A mouse press behaves like a button press: down for one frame, then up by itself in the next
    // with no release scripted.
    scripted.PressMouse(0);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(12.0f, 34.0f));
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// The phase of every touch, frame by frame.
std::vector<std::pair<int, TouchPhase>> Touches() {
    std::vector<std::pair<int, TouchPhase>> touches;
    // The index is a place in the list of current touches, not a finger number; the two differ
    // once an older finger has been lifted.
    for (int i = 0; i < Input::touchCount(); ++i) touches.emplace_back(Input::GetTouch(i).fingerId, Input::GetTouch(i).phase);
    return touches;
}

TEST_F(InputTest, ATouchBeginsMovesRestsAndEnds) {
    using Touches_ = std::vector<std::pair<int, TouchPhase>>;
    scripted.BeginTouch({100.0f, 200.0f});
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Began}}));
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100.0f, 200.0f));

    scripted.MoveTouch({130.0f, 190.0f});
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Moved}}));
    // The difference from the previous frame's position: 130 - 100 = 30 and 190 - 200 = -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30.0f, -10.0f));

    // With no new movement scripted, the finger rests and its delta must return to zero instead of
    // keeping the last one.
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Stationary}}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0.0f));

    scripted.EndTouch();
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Ended}})) << "an ended touch is still there in its last frame";
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameBeginsThenEnds) {
    using Touches_ = std::vector<std::pair<int, TouchPhase>>;
    // A finger down and up between two frames must still be seen as begun.
    scripted.BeginTouch({5.0f, 5.0f});
    // Both calls come before any frame, so the end has to wait: the first frame reports Began, the
    // second Ended, and the third has no touch left.
    scripted.EndTouch();
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Began}}));
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Ended}}));
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    // Tap is the short form of the same pair of calls and must take the same course over the
    // frames.
    scripted.Tap({5.0f, 5.0f});
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Began}}));
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Ended}}));
}

TEST_F(InputTest, ThePrimaryTouchIsTheOldestFingerStillDown) {
    using Touches_ = std::vector<std::pair<int, TouchPhase>>;
    scripted.BeginTouch({1.0f, 1.0f}, 0);
    Frames(1);
    scripted.BeginTouch({2.0f, 2.0f}, 1);
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{0, TouchPhase::Stationary}, {1, TouchPhase::Began}}));
    scripted.EndTouch(0);
    // Two frames are needed: finger 0 is still listed as Ended in the first and is gone in the
    // second, which moves finger 1 to index 0.
    Frames(2);
    EXPECT_EQ(Touches(), (Touches_{{1, TouchPhase::Stationary}})) << "the second finger is now the primary touch";
    // A new finger takes the free number 0 but comes after the one already down.
    scripted.BeginTouch({3.0f, 3.0f}, 0);
    // The list goes by age and not by finger number, so finger 1 stays ahead of the new finger 0.
    Frames(1);
    EXPECT_EQ(Touches(), (Touches_{{1, TouchPhase::Stationary}, {0, TouchPhase::Began}}));
}

TEST_F(InputTest, UnknownNamesAnswerNothingAndAreWarnedAboutOnce) {
    // Capturing starts before the script is written, because the script calls themselves warn
    // about names they do not know.
    engine::LogCapture capture;
    scripted.Press("Fire");
    scripted.Press("Fire");
    scripted.SetAxis("Throttle", 1.0f);
    scripted.PressMouse(3);
    scripted.PressMouse(3);
    Frames(1);
    // Each unknown name is read three times, so a warning on every read would raise the counts
    // checked below.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Input::GetButtonDown("Fire"));
        EXPECT_FALSE(Input::GetButton("Fire"));
        EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
        EXPECT_FALSE(Input::GetMouseButtonDown(7));
    }
    EXPECT_EQ(capture.CountContaining("\"Fire\""), 2u) << "once from the script, once from the reader";
    EXPECT_EQ(capture.CountContaining("\"Throttle\""), 2u);
    EXPECT_EQ(capture.CountContaining("mouse button 7"), 1u);
    EXPECT_EQ(capture.CountContaining("mouse button 3"), 1u);
    // The sum of the counts above: two for Fire, two for Throttle and one for each of the two
    // mouse buttons, so nothing else warned.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 6u);

    // A touch that is not there is an error, not a crash.
    const engine::Touch missing = Input::GetTouch(0);
    EXPECT_EQ(missing.phase, TouchPhase::Ended);
    EXPECT_EQ(missing.fingerId, -1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No touch 0"));
}

TEST_F(InputTest, ChangingTheSourceReleasesWhatTheOldOneHeld) {
    scripted.Hold("Slide");
    scripted.SetAxis("Horizontal", 1.0f);
    scripted.HoldMouse(0);
    scripted.BeginTouch({1.0f, 1.0f});
    // The second frame takes everything past its first edge, so the source is changed while the
    // inputs are simply held.
    Frames(2);
    EXPECT_TRUE(Input::GetButton("Slide"));

    // The new source reports nothing, so the service has to produce the releases itself. In the
    // next frame the buttons show an up edge, the axis is back at 0 and the touch is listed once
    // more as Ended; one frame later these traces are gone too. The scripted reference is not used
    // after this point.
    engine::InputService::Of(engine()).SetSource(std::make_unique<engine::NullInputSource>());
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Slide"));
    EXPECT_FALSE(Input::GetButton("Slide"));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_FALSE(Input::GetButtonUp("Slide"));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputBackends, HeadlessRunsReadTheNullSourceAndEverythingRests) {
    engine::log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.headless = true;
    // Built here with its own configuration instead of coming from the fixture. The variable has
    // the same name as the namespace, but engine:: still works below because a name before :: is
    // looked up only among namespaces and types.
    engine::Engine engine(config);
    engine::RegisterInputBackends(engine);
    engine::InputService& input = engine::InputService::Of(engine);
    EXPECT_STREQ(input.source().Name(), "null");
    for (int frame = 0; frame < 3; ++frame) {
        engine.Frame();
        for (std::string_view button : engine::input_names::kButtons) {
            EXPECT_FALSE(Input::GetButtonDown(button));
            EXPECT_FALSE(Input::GetButton(button));
            EXPECT_FALSE(Input::GetButtonUp(button));
        }
        for (std::string_view axis : engine::input_names::kAxes) EXPECT_EQ(Input::GetAxis(axis), 0.0f);
        EXPECT_FALSE(Input::GetMouseButtonDown(0));
        EXPECT_EQ(Input::touchCount(), 0);
    }
    // Shows that the service did run in each of the three frames, so the resting values above come
    // from reading the null source and not from an idle service.
    EXPECT_EQ(input.frames(), 3);
}

TEST(InputBackends, WithoutAnEngineEverythingRests) {
    // Checked first, because an engine left over from elsewhere would answer the reads below and
    // the test would prove nothing. With none, the facade must return resting values instead of
    // reaching for a service.
    ASSERT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
