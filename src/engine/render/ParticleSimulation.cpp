#include "engine/render/ParticleSimulation.h"

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

ParticleSimulation* ParticleSimulation::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<ParticleSimulation>() : nullptr;
}

void ParticleSimulation::RunPhase(FramePhase phase) {
    if (phase != FramePhase::LateUpdate) return;
    const float dt = Time::deltaTime();
    // A system that switches another off mid-step cannot happen (Simulate calls no game code),
    // so the registry does not change while it is walked.
    systems_.ForEach([dt](ParticleSystem& system) {
        if (system.isActiveAndEnabled()) system.Simulate(dt);
    });
}

}  // namespace engine
