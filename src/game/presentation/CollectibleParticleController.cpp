/*
 * Starts and stops the two particle effects of a collectible, chosen by number. The method table
 * binds both calls by name and turns the event's argument into an effect; each call then gets its
 * system from SystemOf and returns early when there is none.
 */
#include "game/presentation/CollectibleParticleController.h"

#include "engine/anim/MethodTable.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Instantiator.h"

namespace rampion {
namespace {

// Both table entries convert through here. The range is not checked: 2 becomes a value without a
// case, for which SystemOf returns null.
CollectibleParticleEffect EffectOf(const engine::MethodArgument& argument) {
    return static_cast<CollectibleParticleEffect>(engine::ArgumentAsInt(argument));
}

// Animation events and state machines call them by name with the effect's number.
const bool kCollectibleParticleMethods = engine::MethodTable<CollectibleParticleController>::Bind({
    {"PlayCollectibleParticle",
     [](CollectibleParticleController& c, const engine::MethodArgument& a) { c.PlayCollectibleParticle(EffectOf(a)); }},
    {"StopCollectibleParticle",
     [](CollectibleParticleController& c, const engine::MethodArgument& a) { c.StopCollectibleParticle(EffectOf(a)); }},
});

}  // namespace

engine::ParticleSystem* CollectibleParticleController::SystemOf(CollectibleParticleEffect effect) const {
    switch (effect) {
        case CollectibleParticleEffect::Shine: return particleShine;
        case CollectibleParticleEffect::Pickup: return particlePickup;
    }
    return nullptr;
}

void CollectibleParticleController::PlayCollectibleParticle(CollectibleParticleEffect effect) {
    engine::ParticleSystem* system = SystemOf(effect);
    if (!system) return;
    system->Clear();
    system->Play();
}

void CollectibleParticleController::StopCollectibleParticle(CollectibleParticleEffect effect) {
    engine::ParticleSystem* system = SystemOf(effect);
    if (!system) return;
    // Clearing removes the particles already in the air, so the effect vanishes at once instead of
    // fading out as they expire.
    system->Clear();
    system->Stop();
}

void CollectibleParticleController::RemapReferences(const engine::InstanceMap& map) {
    particleShine = map.RemapAs(particleShine);
    particlePickup = map.RemapAs(particlePickup);
}

}  // namespace rampion
