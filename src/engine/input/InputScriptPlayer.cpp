/*
 * Turns script entries that have come due into SDL events and hands them to the input service
 * during the input phase. A cursor moves once through the time-ordered list, while presses wait in
 * releases_ for the following frame. The service must run its own phase after this one, or it
 * would read the events a frame late.
 */
#include "engine/input/InputScriptPlayer.h"

#include "engine/input/InputService.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"

namespace engine {

void InputScriptPlayer::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    Engine& engine = Engine::Get();
    const RenderServer* renderer = engine.FindService<RenderServer>();
    const DrawingSurface surface =
        renderer ? renderer->surface()
                 : DrawingSurface{NullRenderBackend::kDefaultWidth, NullRenderBackend::kDefaultHeight,
                                  NullRenderBackend::kDefaultWidth, NullRenderBackend::kDefaultHeight};
    const uint32_t windowId = windowId_;
    InputService& input = InputService::Of(engine);
    std::vector<InputScriptEvent> releasing;
    // Emptying the member first leaves it free for this frame's presses. Old releases go out
    // before new events, so a key pressed in two consecutive frames goes up and then down again.
    releasing.swap(releases_);
    for (const InputScriptEvent& e : releasing)
        for (const SDL_Event& event : ReleaseEvents(e, surface, windowId)) input.HandleSdlEvent(event);
    const double now = engine.time().time;
    while (next_ < script_.events.size() && script_.events[next_].time <= now) {
        const InputScriptEvent& e = script_.events[next_++];
        for (const SDL_Event& event : ScriptEventToSdl(e, surface, windowId)) input.HandleSdlEvent(event);
        if (e.hand == InputScriptEvent::Hand::Press && e.kind != InputScriptEvent::Kind::Text &&
            e.kind != InputScriptEvent::Kind::PadAxis)
            releases_.push_back(e);
    }
}

}  // namespace engine
