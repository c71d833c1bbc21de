// The real keyboard, gamepad, mouse and touch paths end to end, without a device: synthetic
// events go into SDL's own queue, the window's pump hands them to the input service, and the
// input controller turns the named inputs into the game's input messages on the bus. SDL runs on
// its dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/runner/InputController.h"
#include "runner/InputMessageLog.h"
#include "support/SdlInputHarness.h"

using testing_support::InputMessageLog;

namespace {

constexpr SDL_JoystickID kPad = testing_support::kSyntheticPad;

class SdlInputMessagesTest : public testing_support::SdlInputTestBase {
protected:
    void SetUp() override {
        SdlInputTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_STREQ(engine::InputService::Of(*engine_).source().Name(), "SDL devices");
        engine_->AddSystem(&pump_);
        engine::GameObject::Create("Input Controller")->AddComponent<rampion::InputController>();
        engine_->Frame();  // whatever SDL announced at start-up
        log_.Take();
    }
    // Pushes `events`, runs one frame and answers what the bus heard in it.
    std::string Frame(const std::vector<SDL_Event>& events = {}) {
        for (SDL_Event event : events) EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        engine_->Frame();
        return log_.Take();
    }

    SDL_Event MouseLeft(bool down) const {
        return Mouse(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 240);
    }
    SDL_Event OneFinger(bool down) const { return Finger(down ? SDL_FINGERDOWN : SDL_FINGERUP, 5, 0.5f, 0.5f); }

    // One control from rest: what the bus hears in the frame it goes down, in the next frame
    // while it is held, and in the frame it is let go.
    struct Case {
        SDL_Event down, up;
        const char* pressed;
        const char* held;
        std::string what;
    };
    void Check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(Frame({c.down}), c.pressed) << c.what;
            EXPECT_EQ(Frame(), c.held) << c.what << " held";
            EXPECT_EQ(Frame({c.up}), "") << c.what << " let go";
            EXPECT_EQ(Frame(), "") << c.what << " at rest";
        }
    }
    Case OnKey(SDL_Scancode key, const char* pressed, const char* held) {
        return {Key(key, true), Key(key, false), pressed, held, SDL_GetScancodeName(key)};
    }
    Case OnPad(SDL_GameControllerButton button, const char* pressed, const char* held) {
        return {PadButton(button, true), PadButton(button, false), pressed, held,
                std::string("pad ") + SDL_GameControllerGetStringForButton(button)};
    }
    Case OnStick(SDL_GameControllerAxis axis, Sint16 value, const char* pressed, const char* what) {
        return {PadAxis(axis, value), PadAxis(axis, 0), pressed, pressed, what};
    }

    InputMessageLog log_;
};

TEST_F(SdlInputMessagesTest, TheKeyboardSteersJumpsDucksPunchesAndGoesBack) {
    // The arrows and W/S also move the vertical axis, which jumps or ducks in every frame it is
    // held; Space, Ctrl and the punch and back keys count once per press.
    Check({
        OnKey(SDL_SCANCODE_LEFT, "Move(-1,0)", "Move(-1,0)"),
        OnKey(SDL_SCANCODE_A, "Move(-1,0)", "Move(-1,0)"),
        OnKey(SDL_SCANCODE_RIGHT, "Move(1,0)", "Move(1,0)"),
        OnKey(SDL_SCANCODE_D, "Move(1,0)", "Move(1,0)"),
        OnKey(SDL_SCANCODE_UP, "Jump", "Jump"),
        OnKey(SDL_SCANCODE_W, "Jump", "Jump"),
        OnKey(SDL_SCANCODE_SPACE, "Jump", ""),
        OnKey(SDL_SCANCODE_DOWN, "Duck", "Duck"),
        OnKey(SDL_SCANCODE_S, "Duck", "Duck"),
        OnKey(SDL_SCANCODE_LCTRL, "Duck", ""),
        OnKey(SDL_SCANCODE_E, "Punch", ""),
        OnKey(SDL_SCANCODE_F, "Punch", ""),
        OnKey(SDL_SCANCODE_LSHIFT, "Punch", ""),
        OnKey(SDL_SCANCODE_ESCAPE, "Cancel", ""),
        OnKey(SDL_SCANCODE_BACKSPACE, "Cancel", ""),
        OnKey(SDL_SCANCODE_RETURN, "", ""),
        OnKey(SDL_SCANCODE_Q, "", ""),
    });
}

TEST_F(SdlInputMessagesTest, TheGamepadSteersJumpsDucksPunchesAndGoesBack) {
    Check({
        OnPad(SDL_CONTROLLER_BUTTON_A, "Jump", ""),
        OnPad(SDL_CONTROLLER_BUTTON_B, "Duck", ""),
        OnPad(SDL_CONTROLLER_BUTTON_X, "Punch", ""),
        OnPad(SDL_CONTROLLER_BUTTON_BACK, "Cancel", ""),
        OnPad(SDL_CONTROLLER_BUTTON_Y, "", ""),
        OnPad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Move(-1,0)", "Move(-1,0)"),
        OnPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Move(1,0)", "Move(1,0)"),
        OnPad(SDL_CONTROLLER_BUTTON_DPAD_UP, "Jump", "Jump"),
        OnPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Duck", "Duck"),
        OnStick(SDL_CONTROLLER_AXIS_LEFTX, -32768, "Move(-1,0)", "the left stick full left"),
        OnStick(SDL_CONTROLLER_AXIS_LEFTX, 32767, "Move(1,0)", "the left stick full right"),
        OnStick(SDL_CONTROLLER_AXIS_LEFTX, 3000, "", "a resting thumb"),
        OnStick(SDL_CONTROLLER_AXIS_LEFTY, -32768, "Jump", "the left stick pushed away"),
        OnStick(SDL_CONTROLLER_AXIS_LEFTY, 32767, "Duck", "the left stick pulled back"),
        OnStick(SDL_CONTROLLER_AXIS_RIGHTX, 32767, "", "the right stick"),
    });
}

TEST_F(SdlInputMessagesTest, AClickAndAFingerAreTouches) {
    Check({
        {MouseLeft(true), MouseLeft(false), "Touch", "", "the left mouse button"},
        {OneFinger(true), OneFinger(false), "Touch", "", "a finger"},
    });
}

TEST_F(SdlInputMessagesTest, AKeyTappedBetweenTwoFramesStillActs) {
    EXPECT_EQ(Frame({Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_SPACE, false),
                     PadButton(SDL_CONTROLLER_BUTTON_X, true), PadButton(SDL_CONTROLLER_BUTTON_X, false)}),
              "Jump Punch");
    EXPECT_EQ(Frame(), "");
}

}  // namespace
