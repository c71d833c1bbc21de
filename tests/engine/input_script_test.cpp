// Input scripts: what each line reads as, what a bad line is told, and the events played into a
// headless engine's input service reaching the game's named inputs as a device's would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputService.h"
#include "engine/input/SdlInputSource.h"
#include "support/EngineFixture.h"

namespace {

using Kind = engine::InputScriptEvent::Kind;
using Hand = engine::InputScriptEvent::Hand;

// Checks kind, hand and time only; what the events carry is checked in the next test. An event
// without a down, up or move of its own reads as Press, text and stick values included.
TEST(InputScriptParse, GoodLines) {
    struct Case {
        const char* line;
        Kind kind;
        Hand hand;
        double time;
    };
    // Key names may hold blanks, so the last word decides: in "Left down" it is the hand and the
    // key is Left, while "Left Shift" is one name with a plain press. Blanks and tabs around the
    // words don't count.
    const Case cases[] = {
        {"1.50 key Return", Kind::Key, Hand::Press, 1.5},
        {"1.6 key Left down", Kind::Key, Hand::Down, 1.6},
        {"1.9 key Left up", Kind::Key, Hand::Up, 1.9},
        {"0 key Left Shift", Kind::Key, Hand::Press, 0.0},
        {"  2   key\tspace  ", Kind::Key, Hand::Press, 2.0},
        {"2.0 text Anna", Kind::Text, Hand::Press, 2.0},
        {"3.2 pad a", Kind::PadButton, Hand::Press, 3.2},
        {"3.3 pad dpad_down", Kind::PadButton, Hand::Press, 3.3},
        {"3.3 pad dpdown up", Kind::PadButton, Hand::Up, 3.3},
        {"3.4 pad leftx -1.0", Kind::PadAxis, Hand::Press, 3.4},
        {"4.0 click 640 360", Kind::Click, Hand::Press, 4.0},
        {"4.0 click 640.5 360 down", Kind::Click, Hand::Down, 4.0},
        {"4.1 move 600 300", Kind::Move, Hand::Move, 4.1},
        {"5.0 touch down 100 600", Kind::Touch, Hand::Down, 5.0},
        {"5.1 touch move 120 600", Kind::Touch, Hand::Move, 5.1},
        {"5.2 touch up 120 600", Kind::Touch, Hand::Up, 5.2},
    };
    for (const Case& c : cases) {
        engine::InputScriptError error;
        const auto script = engine::ParseInputScript(c.line, &error);
        // An assertion rather than an expectation, because the lines below reach into the script
        // and into its first event.
        ASSERT_TRUE(script) << c.line << ": " << error.message;
        ASSERT_EQ(script->events.size(), 1u) << c.line;
        const engine::InputScriptEvent& e = script->events.front();
        EXPECT_EQ(e.kind, c.kind) << c.line;
        EXPECT_EQ(e.hand, c.hand) << c.line;
        EXPECT_DOUBLE_EQ(e.time, c.time) << c.line;
        EXPECT_EQ(e.line, 1) << c.line;
    }
}

TEST(InputScriptParse, WhatTheLinesHold) {
    const auto script = engine::ParseInputScript(
        "# a comment\n\n1 key Left Shift down\n1 text  Anna Lee \n2 pad dpad_up\n2 pad righttrigger 0.5\n"
        "3 touch move 12.5 30\r\n");
    ASSERT_TRUE(script);
    ASSERT_EQ(script->events.size(), 5u);
    EXPECT_EQ(script->events[0].key, SDL_SCANCODE_LSHIFT);
    EXPECT_EQ(script->events[0].keycode, SDLK_LSHIFT);
    EXPECT_EQ(script->events[0].line, 3);
    // The blanks around the text are dropped and the one inside it is kept.
    EXPECT_EQ(script->events[1].text, "Anna Lee");
    EXPECT_EQ(script->events[2].button, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(script->events[3].axis, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_FLOAT_EQ(script->events[3].value, 0.5f);
    EXPECT_FLOAT_EQ(script->events[4].x, 12.5f);
    // The last line ends in a carriage return and a line feed; the carriage return must not spoil
    // the number.
    EXPECT_FLOAT_EQ(script->events[4].y, 30.0f);
    EXPECT_EQ(script->events[4].line, 7);
}

TEST(InputScriptParse, BadLinesNameTheirLineAndWhy) {
    // The reason is only a piece of the message, so the wording around it may change without
    // breaking the test.
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"key Return", 1, "time 'key'"},
        {"-1 key Return", 1, "0 or more"},
        {"nan key Return", 1, "time 'nan'"},
        {"1.5", 1, "event is missing"},
        {"# fine\n1 jump", 2, "unknown event 'jump'"},
        {"1 key", 1, "key name is missing"},
        {"1 key Nokey", 1, "unknown key name 'Nokey'"},
        {"1 key Left sideways", 1, "unknown key name 'Left sideways'"},
        {"1 text", 1, "text is missing"},
        {"1 pad", 1, "button or axis name is missing"},
        {"1 pad qq", 1, "unknown button or axis 'qq'"},
        {"1 pad a b", 1, "only 'down' or 'up'"},
        {"1 pad leftx", 1, "needs one value"},
        {"1 pad leftx 2", 1, "from -1 to 1"},
        {"1 click 10", 1, "click: two coordinates"},
        {"1 click 10 x", 1, "click: the point '10 x'"},
        {"1 click 1 2 3", 1, "unexpected '3'"},
        {"1 move 1e300 0", 1, "move: the point '1e300 0' lies beyond"},
        {"1 touch down 0 -200000", 1, "lies beyond"},
        {"1 move", 1, "move: two coordinates"},
        {"1 touch 1 2", 1, "is not 'down', 'move' or 'up'"},
        {"1 touch down 1", 1, "touch: two coordinates"},
        {"1 touch up 1 2 3", 1, "unexpected '3'"},
        {"2 key A\n\n1 key B", 3, "goes back"},
    };
    for (const Case& c : cases) {
        engine::InputScriptError error;
        EXPECT_FALSE(engine::ParseInputScript(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.why), std::string::npos) << c.text << " -> " << error.message;
    }
}

// An SDL text event has room for 32 bytes with the closing zero, so 31 of text. The 40 bytes here
// don't fit, and a plain cut after 31 would split the sixteenth character, whose bytes are the
// 31st and 32nd.
TEST(InputScriptParse, LongTextIsSplitBetweenCharacters) {
    // 20 two-byte characters: more than one text event holds, and no piece may cut one in half.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "\xC3\xA4";
    const auto script = engine::ParseInputScript("0 text " + text);
    ASSERT_TRUE(script);
    const engine::DrawingSurface surface{1280, 720, 1280, 720};
    std::string joined;
    const auto events = engine::ScriptEventToSdl(script->events.front(), surface, 0);
    // Without this the test could pass on text that was never split.
    ASSERT_GT(events.size(), 1u);
    for (const SDL_Event& event : events) {
        const std::string piece = event.text.text;
        // Each character is two bytes long, so an odd size would mean that one was cut in half.
        EXPECT_EQ(piece.size() % 2, 0u) << piece;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

// A headless engine whose input service reads made-up SDL events, as `--input-script` runs.
class InputScriptPlayTest : public testing_support::EngineTest {
protected:
    // Has to run before a test uses input_ or player_, as both are null until then.
    void Play(const char* text) {
        engine::InputScriptError error;
        auto script = engine::ParseInputScript(text, &error);
        ASSERT_TRUE(script) << error.line << ": " << error.message;
        const auto devices = [] {
            auto source = std::make_unique<engine::SdlInputSource>(false);
            // There is no window to ask for its size, so the surface that points are measured on
            // is given here.
            source->SetSurfaceWithoutWindow(1280, 720);
            return std::make_unique<engine::InputService>(std::move(source));
        };
        // The same maker is handed over for both choices, so the engine gets this source whichever
        // one it takes. It is registered before the service is first asked for below.
        engine().RegisterBackend<engine::InputService>(devices, devices);
        input_ = &engine::InputService::Of(engine());
        // The script moves into the player, which the fixture owns; the engine is only given a
        // plain pointer to it.
        player_ = std::make_unique<engine::InputScriptPlayer>(std::move(*script));
        engine().AddSystem(player_.get());
    }
    void TearDown() override {
        // The engine has to let go of the player before the fixture destroys it. The pointer is
        // still null if the script failed to parse.
        if (player_) engine().RemoveSystem(player_.get());
    }

    // Not owned: it points at the service that belongs to the engine.
    engine::InputService* input_ = nullptr;
    std::unique_ptr<engine::InputScriptPlayer> player_;
};

TEST_F(InputScriptPlayTest, KeysAndButtonsArriveAtTheirFrame) {
    // Frames are 0.1 s apart: 0.25 is first reached in the third frame.
    Play("0.25 key Space\n0.4 key Left down\n0.6 key Left up\n0.6 pad a\n0.8 pad leftx -1\n");
    Frames(2);
    EXPECT_FALSE(input_->GetButton("Jump"));
    Frames(1);
    // A press without a hand is down in this frame and up in the next, which is why the release is
    // expected one frame later.
    EXPECT_TRUE(input_->GetButtonDown("Jump"));
    Frames(1);  // 0.4: the press is released, Left goes down
    EXPECT_TRUE(input_->GetButtonUp("Jump"));
    EXPECT_EQ(input_->GetAxis("Horizontal"), -1.0f);
    Frames(1);
    EXPECT_EQ(input_->GetAxis("Horizontal"), -1.0f) << "held";
    Frames(1);  // 0.6: Left up, the controller's A pressed
    EXPECT_EQ(input_->GetAxis("Horizontal"), 0.0f);
    // One controller button feeds two named inputs, and both must see it in the same frame.
    EXPECT_TRUE(input_->GetButtonDown("Jump"));
    EXPECT_TRUE(input_->GetButtonDown("Submit"));
    Frames(1);
    EXPECT_TRUE(input_->GetButtonUp("Jump"));
    // The stick event at 0.8 is still to come, so the player must not report its end at 0.7.
    EXPECT_FALSE(player_->finished());
    Frames(1);  // 0.8
    // Leaves room for rounding, since an SDL stick event carries its value as a 16-bit integer.
    EXPECT_LT(input_->GetAxis("Horizontal"), -0.99f);
    EXPECT_TRUE(player_->finished());
}

// Script points count from the top, so y is turned over against the height: 600 becomes 720 - 600
// = 120, 20 becomes 700, and 360 stays 360.
TEST_F(InputScriptPlayTest, PointsAreWindowPixelsFromTheTopLeft) {
    // The input service counts from the bottom-left of the 1280 x 720 surface.
    Play("0.1 click 100 600\n0.2 move 300 20\n0.3 touch down 1000 700\n0.4 touch move 1100 360\n0.5 touch up 1100 360\n");
    Frames(1);
    EXPECT_TRUE(input_->GetMouseButtonDown(0));
    EXPECT_EQ(input_->mousePosition(), glm::vec2(100, 120));
    Frames(1);
    EXPECT_TRUE(input_->GetMouseButtonUp(0));
    // The release of the click and the move arrive in the same frame, and neither may swallow the
    // other.
    EXPECT_EQ(input_->mousePosition(), glm::vec2(300, 700));
    Frames(1);
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Began);
    // Compared with a tolerance because SDL touch events hold fractions of the surface: 1000 of
    // 1280 travels as 0.78125 and is scaled back.
    EXPECT_NEAR(input_->GetTouch(0).position.x, 1000.0f, 0.01f);
    EXPECT_NEAR(input_->GetTouch(0).position.y, 20.0f, 0.01f);
    Frames(1);
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_NEAR(input_->GetTouch(0).position.x, 1100.0f, 0.01f);
    EXPECT_NEAR(input_->GetTouch(0).position.y, 360.0f, 0.01f);
    Frames(1);
    // A lifted finger is still counted in the frame in which it ends, so the game can see that
    // phase.
    ASSERT_EQ(input_->touchCount(), 1);
    EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Ended);
}

}  // namespace
