/*
 * Looks up one of seven particle systems by effect number and restarts it from empty. Animation
 * events come in through the method table bound at namespace scope, which forwards to
 * PlayParticle; PlayParticle asks SystemOf for the system and does nothing when that answers null.
 */
#include "game/presentation/CharacterParticleController.h"

#include "engine/anim/MethodTable.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"

namespace rampion {
namespace {

void Restart(engine::ParticleSystem& system) {
    system.Clear();
    system.Play();
}

// Animation events call it by name with the effect's number.
const bool kCharacterParticleMethods = engine::MethodTable<CharacterParticleController>::Bind(
    {{"PlayParticle", [](CharacterParticleController& controller, const engine::MethodArgument& argument) {
          // The number is cast unchecked: 7, say, matches no case in SystemOf, which then returns
          // null, so PlayParticle ignores it.
          controller.PlayParticle(static_cast<ParticleEffect>(engine::ArgumentAsInt(argument)));
      }}});

}  // namespace

engine::ParticleSystem* CharacterParticleController::SystemOf(ParticleEffect effect) const {
    switch (effect) {
        case ParticleEffect::Land: return particleLand;
        case ParticleEffect::Slide: return particleSlide;
        case ParticleEffect::Collectible: return particleCollectible;
        case ParticleEffect::CollectibleSpeed: return particleCollectibleSpeed;
        case ParticleEffect::CollectibleMagnet: return particleCollectibleMagnet;
        case ParticleEffect::EnvironmentRain: return particleEnvironmentRain;
        case ParticleEffect::Hit: return particleHit;
    }
    return nullptr;
}

void CharacterParticleController::PlayParticle(ParticleEffect effect) {
    engine::ParticleSystem* system = SystemOf(effect);
    if (!system) return;
    Restart(*system);
    // Landing and sliding restart just the one system; the other five effects go on to the systems
    // below it as well.
    if (effect == ParticleEffect::Land || effect == ParticleEffect::Slide) return;
    // The system itself is among them, so it is restarted a second time.
    for (engine::ParticleSystem* part : system->gameObject()->GetComponentsInChildren<engine::ParticleSystem>())
        Restart(*part);
}

void CharacterParticleController::RemapReferences(const engine::InstanceMap& map) {
    // The list holds the addresses of the fields, so the loop overwrites each pointer in place. A
    // system field missing from it would keep its old pointer.
    for (engine::ParticleSystem** system : {&particleLand, &particleSlide, &particleCollectible,
                                            &particleCollectibleSpeed, &particleCollectibleMagnet,
                                            &particleEnvironmentRain, &particleHit})
        *system = map.RemapAs(*system);
}

}  // namespace rampion
