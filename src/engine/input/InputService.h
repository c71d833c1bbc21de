#pragma once
// The input service: one per engine, working in the input phase. It holds the current frame's
// input state and the source that fills it, and answers game code's questions by name (through
// the Input facade, Input.h). Which source runs is decided once by the engine's backends (SDL
// devices when windowed, null when headless; see RegisterInputBackends) unless a test or bot
// installs the scripted one; game code cannot tell them apart.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/scene/Engine.h"

namespace engine {

class ScriptedInput;

class InputService : public FrameSystem {
public:
    // After the window has pumped its events in the same phase (it works at order 0).
    static constexpr int kInputOrder = 100;

    // The null source.
    InputService();
    explicit InputService(std::unique_ptr<InputSource> source);

    // The engine's input service, made on first use.
    static InputService& Of(Engine& engine) { return engine.Service<InputService>(); }

    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Input, kInputOrder}}; }
    void RunPhase(FramePhase phase) override;

    // Replaces the source from the next input phase on. Whatever the old one held is released
    // then (its buttons report "went up" in that frame), so nothing stays stuck down.
    void SetSource(std::unique_ptr<InputSource> source);
    // Installs a scripted source (for tests and bots) and returns it; the service owns it.
    ScriptedInput& UseScriptedSource();
    InputSource& source() { return *source_; }

    // An event from SDL's queue, handed over by the window; the source decides whether it counts.
    // The frame-time key counts whatever the source: one watching a bot race wants it too.
    // False when the event filter kept the event from the source.
    bool HandleSdlEvent(const SDL_Event& event);
    // Sees every event handed over here before the source does (the interface's event system);
    // returning true swallows the event, so the source and the game's named inputs never hear of
    // it. One filter at a time; an empty one removes it.
    using EventFilter = std::function<bool(const SDL_Event&)>;
    void SetEventFilter(EventFilter filter) { filter_ = std::move(filter); }
    bool hasEventFilter() const { return static_cast<bool>(filter_); }

    // --- what game code asks (unknown names answer "nothing" with one warning per name) ---
    bool GetButtonDown(std::string_view button);
    bool GetButton(std::string_view button);
    bool GetButtonUp(std::string_view button);
    float GetAxis(std::string_view axis);
    bool GetMouseButtonDown(int button);
    bool GetMouseButton(int button);
    bool GetMouseButtonUp(int button);
    glm::vec2 mousePosition() const { return state_.mousePosition(); }
    int touchCount() const { return state_.touchCount(); }
    // The touch at `index` in the order the fingers came down (0 is the primary touch). Out of
    // range: an error in the log and a touch that has ended.
    Touch GetTouch(int index);

    const InputState& state() const { return state_; }
    // Input phases run so far.
    long frames() const { return frames_; }

private:
    const ButtonState* Button(std::string_view button);
    const ButtonState* MouseButton(int button);
    void WarnOnce(const std::string& what);

    std::unique_ptr<InputSource> source_;
    EventFilter filter_;
    bool releasePending_ = false;
    InputState state_;
    long frames_ = 0;
    std::set<std::string, std::less<>> warned_;
    // The frame-time key's levels from the keyboard, in arrival order, while a source that does
    // not read the devices runs; applied after the source's own.
    std::vector<bool> frameTimeKey_;
};

// Registers the input service's backends: the SDL devices for windowed runs, the null source for
// headless ones. Without this the service is made with the null source.
void RegisterInputBackends(Engine& engine);

}  // namespace engine
