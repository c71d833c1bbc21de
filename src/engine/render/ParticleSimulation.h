#pragma once
// Steps every enabled particle system once per frame, after LateUpdate, so that emitters that
// follow something (a runner, a tile) emit from where it ended up this frame. Systems enrol while
// enabled and are stepped in the order they were enabled, so a seeded run draws its random
// numbers in the same order every time. The render system reads the same list to draw them.
#include "engine/render/RenderRegistry.h"
#include "engine/scene/Engine.h"

namespace engine {

class ParticleSystem;

class ParticleSimulation : public FrameSystem {
public:
    // Late in the LateUpdate phase: after the components' own LateUpdate.
    static constexpr int kSimulationOrder = 100;

    static ParticleSimulation& Of(Engine& engine) { return engine.Service<ParticleSimulation>(); }
    // The running engine's, if it has one; never makes one.
    static ParticleSimulation* Find();

    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::LateUpdate, kSimulationOrder}}; }
    void RunPhase(FramePhase phase) override;

    void Add(ParticleSystem* system) { systems_.Add(system); }
    void Remove(ParticleSystem* system) { systems_.Remove(system); }
    std::size_t size() const { return systems_.size(); }

    template <typename F>
    void ForEach(F&& f) const {
        systems_.ForEach(std::forward<F>(f));
    }

private:
    RenderRegistry<ParticleSystem> systems_;
};

}  // namespace engine
