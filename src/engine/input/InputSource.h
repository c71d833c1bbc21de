#pragma once
// Where the input service's state comes from: the real devices, nothing (headless runs), or a
// script (tests, bots). The service calls Update once per frame, in the input phase, between the
// state's BeginFrame and EndFrame; the source writes what changed since its last Update.
union SDL_Event;

namespace engine {

class InputState;

class InputSource {
public:
    virtual ~InputSource() = default;
    // For the log and diagnostics ("SDL devices", "null", "scripted").
    virtual const char* Name() const = 0;
    virtual void Update(InputState& state) = 0;
    // An input event the window pumped from SDL's queue. Only the device source listens; the
    // others ignore the real devices on purpose (a scripted run is not steered by the keyboard).
    virtual void OnSdlEvent(const SDL_Event&) {}
    // Whether the source reads the real devices (keyboard, mouse, controllers).
    virtual bool ReadsDevices() const { return false; }
};

// Nothing is ever pressed, every axis rests at 0, no finger touches: what a headless run reads.
class NullInputSource final : public InputSource {
public:
    const char* Name() const override { return "null"; }
    void Update(InputState&) override {}
};

}  // namespace engine
