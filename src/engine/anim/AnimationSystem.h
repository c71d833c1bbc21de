#pragma once
// Steps every animator of the engine once per frame, in the animation phase (after Update and the
// routines, before LateUpdate, so that LateUpdate sees this frame's poses). Animators join when
// they wake and leave when destroyed, so the order is the order they were created in, however
// often they are switched off and on; an animator that is disabled or on an inactive object is
// passed over. With a fixed step the whole sequence repeats exactly.
//
// The engine owns one (AnimationSystem::Of); the frame calls Step with the frame's delta time.
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"

namespace engine {

class Animator;

class AnimationSystem : public FrameSystem {
public:
    static AnimationSystem& Of(Engine& engine) { return engine.Service<AnimationSystem>(); }

    // Adding one twice does nothing.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t size() const;

    // The frame's animation phase, after the routines and before LateUpdate, so that LateUpdate
    // sees the poses of this frame.
    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Animation}}; }
    void RunPhase(FramePhase phase) override {
        if (phase == FramePhase::Animation) Step(Time::deltaTime());
    }

    // Advances every playing animator by dt seconds. Animators created during the step wait for
    // the next one; those destroyed during it are skipped from then on.
    void Step(float dt);

private:
    std::vector<Animator*> animators_;  // creation order; null where one left during a step
    bool stepping_ = false;
};

}  // namespace engine
