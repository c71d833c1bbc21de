/*
 * Keeps a duplicate-free list of brain pointers that Add and Remove may change even while RunPhase
 * is stepping them.
 */
#include "engine/render/CameraSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/CameraBrain.h"

namespace engine {

void CameraSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Cameras) return;
    // A copy: a brain's step may switch another brain off.
    running_.assign(brains_.begin(), brains_.end());
    // A brain removed earlier in this pass is skipped without its pointer being followed; one
    // added during it waits for the next pass.
    for (CameraBrain* brain : running_)
        if (std::find(brains_.begin(), brains_.end(), brain) != brains_.end()) brain->Step(Time::deltaTime());
}

void CameraSystem::Add(CameraBrain* brain) {
    if (std::find(brains_.begin(), brains_.end(), brain) == brains_.end()) brains_.push_back(brain);
}

void CameraSystem::Remove(CameraBrain* brain) { std::erase(brains_, brain); }

}  // namespace engine
