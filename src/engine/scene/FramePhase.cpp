/*
 * Maps a frame phase to fixed text with one case per phase and no default, so a compiler that
 * warns about unhandled enumerators can point at a phase added without a name.
 */
#include "engine/scene/FramePhase.h"

namespace engine {

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Time: return "Time";
        case FramePhase::Input: return "Input";
        case FramePhase::MainThreadQueue: return "MainThreadQueue";
        case FramePhase::SceneLoading: return "SceneLoading";
        case FramePhase::Start: return "Start";
        case FramePhase::Update: return "Update";
        case FramePhase::Routines: return "Routines";
        case FramePhase::Animation: return "Animation";
        case FramePhase::LateUpdate: return "LateUpdate";
        case FramePhase::Physics: return "Physics";
        case FramePhase::Cameras: return "Cameras";
        case FramePhase::Audio: return "Audio";
        case FramePhase::EndOfFrame: return "EndOfFrame";
        case FramePhase::Destruction: return "Destruction";
        case FramePhase::Render: return "Render";
        case FramePhase::Present: return "Present";
    }
    // Reached only by a value outside the enumerators, such as 16 cast to the type; callers never
    // get null.
    return "Unknown";
}

}  // namespace engine
