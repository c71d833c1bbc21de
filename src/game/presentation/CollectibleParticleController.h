#pragma once
// The particle effects of a collectible on the track: the shine that glitters around it while it
// waits, and the burst when it is picked up. Called by the collectible's own scene logic.
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace rampion {

enum class CollectibleParticleEffect { Shine = 0, Pickup = 1 };

class CollectibleParticleController : public engine::ComponentOf<CollectibleParticleController> {
public:
    engine::ParticleSystem* particleShine = nullptr;
    engine::ParticleSystem* particlePickup = nullptr;

    // Clears the effect's system and plays it / stops it; nothing for a system not set or an
    // unknown value.
    void PlayCollectibleParticle(CollectibleParticleEffect effect);
    void StopCollectibleParticle(CollectibleParticleEffect effect);

    engine::ParticleSystem* SystemOf(CollectibleParticleEffect effect) const;

    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
