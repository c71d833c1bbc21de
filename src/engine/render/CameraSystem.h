#pragma once
// Steps every enabled camera brain once a frame, in the cameras phase: after LateUpdate and
// physics have moved everything, so the view shows where things are, and before rendering.
#include <vector>

#include "engine/scene/Engine.h"

namespace engine {

class CameraBrain;

class CameraSystem : public FrameSystem {
public:
    static CameraSystem& Of(Engine& engine) { return engine.Service<CameraSystem>(); }

    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Cameras}}; }
    void RunPhase(FramePhase phase) override;

    // Brains join when they are enabled and leave when they are switched off; they step in the
    // order they joined, so a run repeats exactly.
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

private:
    std::vector<CameraBrain*> brains_;
    std::vector<CameraBrain*> running_;  // the copy a step goes through, kept for its room
};

}  // namespace engine
