/*
 * Builds one frame of input state and answers game code's questions from it. Events pass through
 * HandleSdlEvent, where the filter may swallow them, and go on to the current source; RunPhase
 * then lets that source write its levels between BeginFrame and EndFrame. The getters read that
 * result, so their answers hold until the next input phase.
 */
#include "engine/input/InputService.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputNames.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/SdlInputBindings.h"
#include "engine/input/SdlInputSource.h"

namespace engine {

InputService::InputService() : InputService(std::make_unique<NullInputSource>()) {}

InputService::InputService(std::unique_ptr<InputSource> source) : source_(std::move(source)) {
    // The other methods dereference source_ unchecked, so it must never stay null.
    if (!source_) source_ = std::make_unique<NullInputSource>();
    log::Info(std::string("Input from ") + source_->Name());
}

void InputService::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    state_.BeginFrame();
    // The release comes after BeginFrame, which would otherwise clear its "went up" edges, and
    // before Update, so that whatever the new source holds can go down again in this same frame.
    if (releasePending_) {
        state_.ReleaseAll();
        releasePending_ = false;
    }
    source_->Update(state_);
    // Each queued level is applied in turn rather than just the last: true then false leaves the
    // button up but with both edges set, so a quick tap still counts.
    for (const bool held : frameTimeKey_) state_.SetButton(input_names::ButtonIndex(input_names::kToggleFrameTime), held);
    frameTimeKey_.clear();
    state_.EndFrame();
    ++frames_;
}

bool InputService::HandleSdlEvent(const SDL_Event& event) {
    if (filter_ && filter_(event)) return false;
    source_->OnSdlEvent(event);
    // A source that reads devices gets this key through its own bindings, so only the other
    // sources need the detour below.
    if (source_->ReadsDevices() || (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) || event.key.repeat)
        return true;
    for (const sdl_bindings::KeyButton& binding : sdl_bindings::KeyButtons())
        if (binding.button == input_names::kToggleFrameTime && binding.key == event.key.keysym.scancode)
            frameTimeKey_.push_back(event.type == SDL_KEYDOWN);
    return true;
}

void InputService::SetSource(std::unique_ptr<InputSource> source) {
    source_ = source ? std::move(source) : std::make_unique<NullInputSource>();
    // Deferred because the state is written only inside the input phase.
    releasePending_ = true;
    log::Info(std::string("Input from ") + source_->Name());
}

ScriptedInput& InputService::UseScriptedSource() {
    auto scripted = std::make_unique<ScriptedInput>();
    // Taken before the move; the object stays at the same address and lives until the source is
    // replaced.
    ScriptedInput& result = *scripted;
    SetSource(std::move(scripted));
    return result;
}

void InputService::WarnOnce(const std::string& what) {
    if (warned_.insert(what).second) log::Warning(what);
}

// The pointer leads into the live state, so read it at once; null makes the callers answer false.
const ButtonState* InputService::Button(std::string_view button) {
    const int index = input_names::ButtonIndex(button);
    if (index < 0) {
        WarnOnce("Unknown input button \"" + std::string(button) + "\"");
        return nullptr;
    }
    return &state_.button(index);
}

const ButtonState* InputService::MouseButton(int button) {
    if (button < 0 || button >= input_names::kMouseButtonCount) {
        WarnOnce("Unknown mouse button " + std::to_string(button));
        return nullptr;
    }
    return &state_.mouseButton(button);
}

bool InputService::GetButtonDown(std::string_view button) {
    const ButtonState* b = Button(button);
    return b && b->wentDown;
}

bool InputService::GetButton(std::string_view button) {
    const ButtonState* b = Button(button);
    // A button tapped down and up within one frame still answers true here for that frame.
    return b && b->pressed();
}

bool InputService::GetButtonUp(std::string_view button) {
    const ButtonState* b = Button(button);
    return b && b->wentUp;
}

float InputService::GetAxis(std::string_view axis) {
    const int index = input_names::AxisIndex(axis);
    if (index < 0) {
        WarnOnce("Unknown input axis \"" + std::string(axis) + "\"");
        return 0.0f;
    }
    return state_.axis(index);
}

bool InputService::GetMouseButtonDown(int button) {
    const ButtonState* b = MouseButton(button);
    return b && b->wentDown;
}

bool InputService::GetMouseButton(int button) {
    const ButtonState* b = MouseButton(button);
    return b && b->pressed();
}

bool InputService::GetMouseButtonUp(int button) {
    const ButtonState* b = MouseButton(button);
    return b && b->wentUp;
}

Touch InputService::GetTouch(int index) {
    if (index < 0 || index >= state_.touchCount()) {
        log::Error("No touch " + std::to_string(index) + " (" + std::to_string(state_.touchCount()) +
                   " touches this frame)");
        return Touch{};
    }
    return state_.touch(index);
}

void RegisterInputBackends(Engine& engine) {
    engine.RegisterBackend<InputService>(
        [] { return std::make_unique<InputService>(std::make_unique<SdlInputSource>()); },
        [] { return std::make_unique<InputService>(); });
}

}  // namespace engine
