#pragma once
// The real input device path without a device: a hidden window on SDL's dummy video driver, an
// engine with the windowed (real) input backends, and SDL's own event queue pumped in the input
// phase exactly as the window pumps it. Tests push synthetic events and run frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/scene/Engine.h"

namespace testing_support {

// Pumps SDL's queue in the input phase as the window does, without showing one.
class SdlWindowPump : public engine::FrameSystem {
public:
    std::vector<engine::PhaseSlot> Phases() const override { return {{engine::FramePhase::Input}}; }
    void RunPhase(engine::FramePhase) override { engine::SdlWindowSystem::PumpEvents(); }
};

// A controller id no real device has: SDL hands out instance ids from 0 upwards.
inline constexpr SDL_JoystickID kSyntheticPad = 700;

class SdlInputTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // SDL holds controller events back while no window of the game has the focus; the test's
        // hidden window never gets it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("input", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        windowId_ = SDL_GetWindowID(window_);
        engine::EngineConfig config;
        config.headless = false;  // the windowed choice: the real devices
        config.fixedDeltaTime = 0.1f;
        engine_ = std::make_unique<engine::Engine>(config);
        engine::RegisterInputBackends(*engine_);
    }
    void TearDown() override {
        engine_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    static SDL_Event Key(SDL_Scancode key, bool down, bool repeat = false) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        return event;
    }
    static SDL_Event PadButton(SDL_GameControllerButton button, bool down, SDL_JoystickID which = kSyntheticPad) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = which;
        event.cbutton.button = static_cast<Uint8>(button);
        event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }
    static SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID which = kSyntheticPad) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = which;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = value;
        return event;
    }
    static SDL_Event PadDevice(Uint32 type, Sint32 which) {
        SDL_Event event{};
        event.type = type;
        event.cdevice.which = which;
        return event;
    }
    SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y) const {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = windowId_;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) const {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.windowID = windowId_;
        return event;
    }

    SDL_Window* window_ = nullptr;
    Uint32 windowId_ = 0;
    SdlWindowPump pump_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
