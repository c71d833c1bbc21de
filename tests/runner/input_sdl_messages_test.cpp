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

using testing_support::InputMessageLog;

namespace {

// Pumps SDL's queue in the input phase as the window does, without showing one.
class WindowPump : public engine::FrameSystem {
public:
    std::vector<engine::PhaseSlot> Phases() const override { return {{engine::FramePhase::Input}}; }
    void RunPhase(engine::FramePhase) override { engine::SdlWindowSystem::PumpEvents(); }
};

// A controller id no real device has.
constexpr SDL_JoystickID kPad = 700;

class SdlInputMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // The hidden window never has the focus, and SDL holds controller events back without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("input", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        windowId_ = SDL_GetWindowID(window_);
        engine::EngineConfig config;
        config.headless = false;  // windowed: the real devices
        config.fixedDeltaTime = 0.1f;
        engine_ = std::make_unique<engine::Engine>(config);
        engine::RegisterInputBackends(*engine_);
        ASSERT_STREQ(engine::InputService::Of(*engine_).source().Name(), "SDL devices");
        engine_->AddSystem(&pump_);
        engine::GameObject::Create("Input Controller")->AddComponent<rampion::InputController>();
        engine_->Frame();  // whatever SDL announced at start-up
        log_.Take();
    }
    void TearDown() override {
        engine_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // Pushes `events`, runs one frame and answers what the bus heard in it.
    std::string Frame(const std::vector<SDL_Event>& events = {}) {
        for (SDL_Event event : events) EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        engine_->Frame();
        return log_.Take();
    }

    static SDL_Event Key(SDL_Scancode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        return event;
    }
    static SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = kPad;
        event.cbutton.button = static_cast<Uint8>(button);
        event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }
    static SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = kPad;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = value;
        return event;
    }
    SDL_Event MouseLeft(bool down) const {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId_;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = 320;
        event.button.y = 240;
        return event;
    }
    SDL_Event Finger(bool down) const {
        SDL_Event event{};
        event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 5;
        event.tfinger.x = 0.5f;
        event.tfinger.y = 0.5f;
        event.tfinger.windowID = windowId_;
        return event;
    }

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

    SDL_Window* window_ = nullptr;
    Uint32 windowId_ = 0;
    WindowPump pump_;
    InputMessageLog log_;
    std::unique_ptr<engine::Engine> engine_;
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
        {Finger(true), Finger(false), "Touch", "", "a finger"},
    });
}

TEST_F(SdlInputMessagesTest, AKeyTappedBetweenTwoFramesStillActs) {
    EXPECT_EQ(Frame({Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_SPACE, false),
                     PadButton(SDL_CONTROLLER_BUTTON_X, true), PadButton(SDL_CONTROLLER_BUTTON_X, false)}),
              "Jump Punch");
    EXPECT_EQ(Frame(), "");
}

}  // namespace
