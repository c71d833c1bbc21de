#pragma once
// A headless engine drawing into the null renderer, with the input service (null source) and the
// interface's event system, and helpers to build controls and feed synthetic SDL events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "engine/input/InputService.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "render/OverlayFixture.h"

namespace testing_support {

class UiTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        input_ = &engine::InputService::Of(*engine_);
        events_ = &engine::EventSystem::Of(*engine_);
        canvas_ = Canvas();
    }

    engine::EventSystem& events() { return *events_; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    // A button whose top-left corner is at `at` (points), counting its clicks in `clicks`.
    engine::Button* MakeButton(engine::GameObject* parent, const std::string& name, glm::vec2 at,
                               glm::vec2 size = {100, 40}, int* clicks = nullptr) {
        engine::UiImage* image = Image(parent, name, at, size);
        auto* button = image->gameObject()->AddComponent<engine::Button>();
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    std::string Focused() {
        engine::GameObject* selected = events_->currentSelected();
        return selected ? selected->name() : "";
    }

    // Hands an event to the input service as the window would; true when the interface kept it.
    bool Send(const SDL_Event& event) { return !input_->HandleSdlEvent(event); }
    static SDL_Event Key(SDL_Scancode key, bool down, Uint16 mod = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        event.key.keysym.mod = mod;
        return event;
    }
    bool Tap(SDL_Scancode key, Uint16 mod = 0) {
        const bool kept = Send(Key(key, true, mod));
        Send(Key(key, false, mod));
        return kept;
    }
    static SDL_Event Pad(SDL_GameControllerButton button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = 700;
        event.cbutton.button = static_cast<Uint8>(button);
        return event;
    }
    bool TapPad(SDL_GameControllerButton button) {
        const bool kept = Send(Pad(button, true));
        Send(Pad(button, false));
        return kept;
    }
    static SDL_Event Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = 700;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = value;
        return event;
    }
    // Mouse events in surface points (no window: the numbers are taken as they are).
    static SDL_Event Mouse(Uint32 type, glm::vec2 at) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = static_cast<Sint32>(at.x);
            event.motion.y = static_cast<Sint32>(at.y);
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(at.x);
            event.button.y = static_cast<Sint32>(at.y);
        }
        return event;
    }
    void Click(glm::vec2 at) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, at));
        Send(Mouse(SDL_MOUSEBUTTONUP, at));
    }
    static SDL_Event Text(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        return event;
    }

    engine::InputService* input_ = nullptr;
    engine::EventSystem* events_ = nullptr;
    engine::GameObject* canvas_ = nullptr;
};

}  // namespace testing_support
