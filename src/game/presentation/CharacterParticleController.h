#pragma once
// The particle effects of a runner: dust when it lands, a spray when it slides, sparkles when it
// picks up a coin, the speed buff or the magnet, the rain that falls around it, the flash of a
// hit. The runner's state machine and animation events call PlayParticle (also by name, with the
// effect's number, from an animation event). Any of the seven systems may be missing.
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace rampion {

enum class ParticleEffect {
    Land = 0,
    Slide = 1,
    Collectible = 2,
    CollectibleSpeed = 3,
    CollectibleMagnet = 4,
    EnvironmentRain = 5,
    Hit = 6,
};

class CharacterParticleController : public engine::ComponentOf<CharacterParticleController> {
public:
    engine::ParticleSystem* particleLand = nullptr;
    engine::ParticleSystem* particleSlide = nullptr;
    engine::ParticleSystem* particleCollectible = nullptr;
    engine::ParticleSystem* particleCollectibleSpeed = nullptr;
    engine::ParticleSystem* particleCollectibleMagnet = nullptr;
    engine::ParticleSystem* particleEnvironmentRain = nullptr;
    engine::ParticleSystem* particleHit = nullptr;

    // Restarts the effect from its beginning: cleared and played. The pickup, rain and hit effects
    // are built of several systems (a flash and its sparks), so every system on the effect's
    // object and below it is restarted too.
    void PlayParticle(ParticleEffect effect);

    // The system of an effect; null for one not set or an unknown value.
    engine::ParticleSystem* SystemOf(ParticleEffect effect) const;

    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
