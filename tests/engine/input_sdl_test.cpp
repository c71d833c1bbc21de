// The real device path, without a device: synthetic keyboard, mouse, touch and controller events
// go into SDL's own event queue, the window's pump hands them to the input service, and the
// engine's named inputs show them. SDL runs on its dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/SdlWindowSystem.h"
#include "support/EngineFixture.h"
#include "support/SdlInputHarness.h"

using engine::Input;
using engine::TouchPhase;

namespace {

constexpr SDL_JoystickID kPad = testing_support::kSyntheticPad;

// Each test pushes SDL events, runs one Frame so that the pump hands them to the service, then
// asks the static Input functions. Events pushed between two frames are seen together.
class SdlInputTest : public testing_support::SdlInputTestBase {
protected:
    void SetUp() override {
        SdlInputTestBase::SetUp();
        // A failed ASSERT in the base set-up only returns from that function, so the check stops
        // here before engine_ is used.
        if (HasFatalFailure()) return;
        input_ = &engine::InputService::Of(*engine_);
        // Without the pump among the engine's systems, Frame would leave pushed events in SDL's
        // queue. The Frame that follows empties the queue, so a test's first frame sees its own
        // events.
        engine_->AddSystem(&pump_);
        Frame();  // whatever SDL announced at start-up
    }
    // SDL copies the event it is pointed to. It returns 1 for queued, 0 for filtered out and a
    // negative number for an error, so comparing with 1 catches both failures. The ASSERT leaves
    // Push, not the calling test.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void Frame() { engine_->Frame(); }

    // The named buttons that went down (or were held) in this frame, in their declared order.
    static std::string Buttons(bool (*query)(std::string_view)) {
        // Names are joined with single spaces, so A on the controller gives "Jump Submit".
        // Expected strings must follow the order of kButtons, and an empty string means that no
        // named button matched.
        std::string names;
        for (std::string_view button : engine::input_names::kButtons)
            if (query(button)) names += (names.empty() ? "" : " ") + std::string(button);
        return names;
    }

    engine::InputService* input_ = nullptr;
};

// Each key goes through three frames: pressed, held with no new event, released. This separates
// the edge queries, true for one frame, from the held state, and shows that the axes follow the
// held state.
TEST_F(SdlInputTest, TheKeyboardTable) {
    struct Case {
        SDL_Scancode key;
        const char* buttons;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, "", -1, 0},        {SDL_SCANCODE_A, "", -1, 0},
        {SDL_SCANCODE_RIGHT, "", 1, 0},        {SDL_SCANCODE_D, "", 1, 0},
        {SDL_SCANCODE_UP, "Jump", 0, 1},       {SDL_SCANCODE_W, "Jump", 0, 1},
        {SDL_SCANCODE_SPACE, "Jump", 0, 0},    {SDL_SCANCODE_DOWN, "Slide", 0, -1},
        {SDL_SCANCODE_S, "Slide", 0, -1},      {SDL_SCANCODE_LCTRL, "Slide", 0, 0},
        {SDL_SCANCODE_RCTRL, "Slide", 0, 0},   {SDL_SCANCODE_E, "Punch", 0, 0},
        {SDL_SCANCODE_F, "Punch", 0, 0},       {SDL_SCANCODE_LSHIFT, "Punch", 0, 0},
        {SDL_SCANCODE_RSHIFT, "Punch", 0, 0},  {SDL_SCANCODE_ESCAPE, "Cancel", 0, 0},
        {SDL_SCANCODE_BACKSPACE, "Cancel", 0, 0}, {SDL_SCANCODE_RETURN, "Submit", 0, 0},
        {SDL_SCANCODE_KP_ENTER, "Submit", 0, 0}, {SDL_SCANCODE_Q, "", 0, 0},
        {SDL_SCANCODE_TAB, "", 0, 0},          {SDL_SCANCODE_F3, "ToggleFrameTime", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string key = SDL_GetScancodeName(c.key);
        Push(Key(c.key, true));
        Frame();
        EXPECT_EQ(Buttons(Input::GetButtonDown), c.buttons) << key;
        EXPECT_EQ(Buttons(Input::GetButton), c.buttons) << key;
        EXPECT_EQ(Buttons(Input::GetButtonUp), "") << key;
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << key;
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << key;

        Frame();
        EXPECT_EQ(Buttons(Input::GetButtonDown), "") << key << " goes down once";
        EXPECT_EQ(Buttons(Input::GetButton), c.buttons) << key << " is still held";
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << key << " holds the axis";

        // All rows share one engine, so a key left down would add its buttons and axis to the next
        // row.
        Push(Key(c.key, false));
        Frame();
        EXPECT_EQ(Buttons(Input::GetButtonUp), c.buttons) << key;
        EXPECT_EQ(Buttons(Input::GetButton), "") << key;
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << key;
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << key;
    }
}

TEST_F(SdlInputTest, TheControllerTable) {
    struct Case {
        SDL_GameControllerButton button;
        const char* buttons;
        float horizontal, vertical;
    };
    // A feeds two named buttons from one press. Y and Start must leave buttons and axes alone. The
    // D-pad gives full axis values but no button, so its up does not jump as the Up key does.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "Jump Submit", 0, 0},
        {SDL_CONTROLLER_BUTTON_B, "Slide", 0, 0},
        {SDL_CONTROLLER_BUTTON_X, "Punch", 0, 0},
        {SDL_CONTROLLER_BUTTON_BACK, "Cancel", 0, 0},
        {SDL_CONTROLLER_BUTTON_Y, "", 0, 0},
        {SDL_CONTROLLER_BUTTON_START, "", 0, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "", -1, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "", 1, 0},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "", 0, 1},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "", 0, -1},
    };
    for (const Case& c : cases) {
        const std::string button = SDL_GameControllerGetStringForButton(c.button);
        Push(PadButton(c.button, true));
        Frame();
        EXPECT_EQ(Buttons(Input::GetButtonDown), c.buttons) << button;
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << button;
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical) << button;
        Frame();
        EXPECT_EQ(Buttons(Input::GetButtonDown), "") << button << " goes down once";
        EXPECT_EQ(Buttons(Input::GetButton), c.buttons) << button;
        Push(PadButton(c.button, false));
        Frame();
        EXPECT_EQ(Buttons(Input::GetButtonUp), c.buttons) << button;
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << button;
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << button;
    }
}

TEST_F(SdlInputTest, TheLeftStickSteersPastItsDeadZone) {
    struct Case {
        SDL_GameControllerAxis stick;
        Sint16 value;
        float horizontal, vertical;
        const char* what;
    };
    // The expected values fit a dead zone of 0.2 with the remaining travel stretched to 0..1.
    // 19660 / 32767 is about 0.6, and (0.6 - 0.2) / 0.8 = 0.5; -6553 is just under 0.2 in size and
    // gives 0. The vertical sign flips because SDL's Y grows downwards, so -32768 becomes 1.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, 1, 0, "full right"},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -1, 0, "full left"},
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, 0, 0, "a resting thumb is no steering"},
        {SDL_CONTROLLER_AXIS_LEFTX, -6553, 0, 0, "the edge of the dead zone is still rest"},
        {SDL_CONTROLLER_AXIS_LEFTX, 19660, 0.5f, 0, "past the dead zone the travel is rescaled"},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 0, 1, "pushed away is up"},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, 0, -1, "pulled back is down"},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, 0, 0, "the right stick steers nothing"},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0, 0, "nor does a trigger"},
    };
    for (const Case& c : cases) {
        Push(PadAxis(c.stick, c.value));
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-4f) << c.what;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-4f) << c.what;
        EXPECT_EQ(Buttons(Input::GetButtonDown), "") << c.what << ": sticks press no buttons";
        Push(PadAxis(c.stick, 0));
        Frame();
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << c.what;
        EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << c.what;
    }
}

TEST_F(SdlInputTest, TheDevicePushedFurthestSteers) {
    // A stick resting slightly left must not cancel a held arrow key, and two keys against each
    // other cancel out.
    Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -16384));
    Push(Key(SDL_SCANCODE_RIGHT, true));
    Frame();
    // The stick alone would give (0.5 - 0.2) / 0.8 = 0.375 to the left. The key's 1 is larger in
    // size and wins outright; adding the two would give 0.625.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Push(Key(SDL_SCANCODE_A, true));
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.375f, 1e-4f) << "left and right keys cancel; the stick remains";
    Push(Key(SDL_SCANCODE_RIGHT, false));
    Push(Key(SDL_SCANCODE_A, false));
    Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(SdlInputTest, APressAndReleaseBetweenTwoFramesIsStillAPress) {
    Push(Key(SDL_SCANCODE_SPACE, true));
    Push(Key(SDL_SCANCODE_SPACE, false));
    Push(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    Push(PadButton(SDL_CONTROLLER_BUTTON_X, false));
    // All four events arrive in one frame, and by its end nothing is down. Comparing the state at
    // frame ends would miss both presses, so down and up must each be noted as the events come in.
    Frame();
    EXPECT_EQ(Buttons(Input::GetButtonDown), "Jump Punch");
    EXPECT_EQ(Buttons(Input::GetButtonUp), "Jump Punch");
    Frame();
    EXPECT_EQ(Buttons(Input::GetButtonDown), "");
    EXPECT_EQ(Buttons(Input::GetButtonUp), "");
    EXPECT_EQ(Buttons(Input::GetButton), "");
}

TEST_F(SdlInputTest, AButtonOnSeveralKeysGoesDownOnceAndUpWithTheLast) {
    Push(Key(SDL_SCANCODE_SPACE, true));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // Auto-repeat, a second key and the controller's A on the same button: no new press.
    Push(Key(SDL_SCANCODE_SPACE, true, true));
    Push(Key(SDL_SCANCODE_W, true));
    Push(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    // Submit had no holder before this frame, so the same press of A that adds nothing to Jump is
    // a new press for Submit.
    EXPECT_TRUE(Input::GetButtonDown("Submit")) << "A also submits";
    // Two of Jump's three holders let go here. The release has to wait until none is left, so
    // GetButtonUp stays false until W comes up in the next frame.
    Push(Key(SDL_SCANCODE_SPACE, false));
    Push(PadButton(SDL_CONTROLLER_BUTTON_A, false));
    Frame();
    EXPECT_FALSE(Input::GetButtonUp("Jump")) << "W still holds it";
    EXPECT_TRUE(Input::GetButton("Jump"));
    Push(Key(SDL_SCANCODE_W, false));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(SdlInputTest, MouseButtonZeroInWindowPixelsFromTheBottomLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
    Frame();
    // SDL numbers left 1, middle 2 and right 3, while Input uses 0 for left and 1 for right, so
    // subtracting 1 from SDL's number would be wrong for the right button.
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the right button is button 1";
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y down from the top and Input counts up from the bottom: in the 480-high window y
    // = 20 becomes 480 - 20 = 460, and y = 0 further down becomes 480.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10.0f, 460.0f));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = windowId_;
    motion.motion.x = 600;
    motion.motion.y = 0;
    Push(motion);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(600.0f, 480.0f));
    Push(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInputTest, FingersBecomeTouches) {
    Push(Finger(SDL_FINGERDOWN, 11, 0.25f, 0.75f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // SDL gives finger positions as fractions of the window from the top left: 0.25 * 640 = 160
    // and (1 - 0.75) * 480 = 120. SDL's finger id 11 shows up as fingerId 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(160.0f, 120.0f));

    Push(Finger(SDL_FINGERMOTION, 11, 0.5f, 0.75f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(160.0f, 0.0f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // A second finger taps and lifts between two frames; the first stays the primary touch.
    Push(Finger(SDL_FINGERDOWN, 12, 0.0f, 0.0f));
    Push(Finger(SDL_FINGERUP, 12, 0.0f, 0.0f));
    Push(Finger(SDL_FINGERUP, 99, 0.0f, 0.0f));  // a finger that never came down
    Frame();
    // A tap inside one frame is spread over two, Began now and Ended in the next, so code that
    // looks at one phase per frame sees both. The unknown finger 99 adds no touch.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(0.0f, 480.0f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    Push(Finger(SDL_FINGERUP, 11, 0.5f, 0.75f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, AnUnpluggedControllerLetsGoOfEverythingItHeld) {
    engine::LogCapture capture;
    // An arrival that names no real device is reported, not a crash.
    Push(PadDevice(SDL_CONTROLLERDEVICEADDED, 42));
    Push(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    Push(PadButton(SDL_CONTROLLER_BUTTON_B, true, kPad + 1));
    Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Frame();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Device 42"));
    EXPECT_EQ(Buttons(Input::GetButton), "Jump Slide Submit");
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    Push(PadDevice(SDL_CONTROLLERDEVICEREMOVED, kPad));
    Frame();
    // No button-up or centring events were pushed for kPad, so the input side itself has to
    // release what that controller held and return its axis to 0. The releases show as ordinary
    // GetButtonUp edges.
    EXPECT_EQ(Buttons(Input::GetButtonUp), "Jump Submit");
    EXPECT_EQ(Buttons(Input::GetButton), "Slide") << "the other controller still holds its button";
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // Removed twice, or a controller never seen: nothing happens.
    Push(PadDevice(SDL_CONTROLLERDEVICEREMOVED, kPad));
    Push(PadDevice(SDL_CONTROLLERDEVICEREMOVED, 12345));
    Frame();
    EXPECT_EQ(Buttons(Input::GetButton), "Slide");

    // Plugged in again, it starts from rest.
    Push(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    Frame();
    EXPECT_EQ(Buttons(Input::GetButtonDown), "Punch");
    // The stick was at full right when the controller went away; 0 shows that its value was
    // dropped, not kept for the same id.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(SdlInputTest, AControllerPluggedInWhileRunningIsOpenedAndRead) {
    // A virtual controller: SDL reports its arrival and removal as it would a real one, and its
    // buttons travel through SDL's controller mapping.
    auto* source = dynamic_cast<engine::SdlInputSource*>(&input_->source());
    ASSERT_NE(source, nullptr);
    // Later counts are compared with this one, so controllers really attached to the machine do
    // not upset the test.
    const int before = source->controllerCount();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Frame();
    EXPECT_EQ(source->controllerCount(), before + 1);

    // SDL counts the opens of a device, so this second handle and its close below leave the
    // source's own handle usable.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // Setting a virtual button or axis only stores the state. SDL turns it into events at its next
    // joystick update, in the Frame below.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768), 0);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);

    SDL_JoystickClose(joystick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    Frame();
    EXPECT_EQ(source->controllerCount(), before);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(SdlInputTest, WindowedRunsReadTheDevicesAndScriptedRunsIgnoreThem) {
    EXPECT_STREQ(input_->source().Name(), "SDL devices");
    input_->UseScriptedSource();
    Push(Key(SDL_SCANCODE_SPACE, true));
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "a bot is not steered by the keyboard";
    // Except by the frame-time key, which steers nothing: one watching the bot wants it too.
    Push(Key(SDL_SCANCODE_F3, true));
    Push(Key(SDL_SCANCODE_F3, true, true));
    Frame();
    EXPECT_EQ(Buttons(Input::GetButtonDown), "ToggleFrameTime");
    Push(Key(SDL_SCANCODE_F3, false));
    Frame();
    EXPECT_EQ(Buttons(Input::GetButtonUp), "ToggleFrameTime");
    // Space was never released, so an empty list here also shows that its press was dropped and
    // not just hidden from GetButtonDown.
    EXPECT_EQ(Buttons(Input::GetButton), "");
}

}  // namespace
