#pragma once
// The phases of one frame, in the order Engine::Frame runs them. The order is written down here,
// once, rather than following the order in which systems happened to be added: a system names the
// phase (or phases) it works in and its place among the other systems of that phase.
//
// Why this order:
//   Time             the clock moves first, so that everything in the frame sees the same time.
//   Input            devices are read before any game code looks at them (the window's events too).
//   MainThreadQueue  work posted by other threads (network replies, save results) runs right
//                    after input, so game code sees it in the same frame it would see a key press.
//   SceneLoading     pending loads advance; a finished one replaces the scenes before Start, so the
//                    new scene's objects start and update in the frame their scene arrives.
//   Start            components that have not started yet, just before their first Update.
//   Update           the game's per-frame step.
//   Routines         waits that are due go on (after Update, as the game's timings expect).
//   Animation        animators advance on what Update and the routines decided.
//   LateUpdate       followers (cameras, labels) act on where things ended up.
//   Physics          the physics world steps and delivers trigger contacts on the final positions.
//   Cameras          camera blends settle after everything has moved.
//   Audio            sources and the mixer follow this frame's decisions.
//   EndOfFrame       end-of-frame waits: after every Update and LateUpdate of the frame.
//   Destruction      objects and components destroyed this frame, and delayed ones now due.
//   Render           the frame is drawn from what survived (the window clears and draws here).
//   Present          the picture is shown (buffer swap) and the frame is paced.
#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

enum class FramePhase : uint8_t {
    Time,
    Input,
    MainThreadQueue,
    SceneLoading,
    Start,
    Update,
    Routines,
    Animation,
    LateUpdate,
    Physics,
    Cameras,
    Audio,
    EndOfFrame,
    Destruction,
    Render,
    Present,
};

inline constexpr std::size_t kFramePhaseCount = static_cast<std::size_t>(FramePhase::Present) + 1;

// Every phase, in frame order.
inline constexpr std::array<FramePhase, kFramePhaseCount> kFramePhases = {
    FramePhase::Time,       FramePhase::Input,     FramePhase::MainThreadQueue, FramePhase::SceneLoading,
    FramePhase::Start,      FramePhase::Update,    FramePhase::Routines,        FramePhase::Animation,
    FramePhase::LateUpdate, FramePhase::Physics,   FramePhase::Cameras,         FramePhase::Audio,
    FramePhase::EndOfFrame, FramePhase::Destruction, FramePhase::Render,        FramePhase::Present,
};

// The phase's name as the log and the tests spell it ("MainThreadQueue").
const char* FramePhaseName(FramePhase phase);

// Where a system works: a phase, and its place among the systems of that phase (lower runs first;
// systems with the same order run in the order they were added).
struct PhaseSlot {
    FramePhase phase;
    int order = 0;
};

}  // namespace engine
