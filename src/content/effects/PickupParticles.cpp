#include "content/effects/PickupParticles.h"

#include <string>

#include "engine/scene/Engine.h"
#include "engine/render/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/presentation/CollectibleParticleController.h"
#include "game/runner/Player.h"

namespace content::effects {
namespace {

using engine::GameObject;
using engine::ParticleSystem;
using rampion::CollectibleParticleController;
using rampion::CollectibleParticleEffect;

// The glitter's colour: the piece's own, paled towards white so it reads as light.
glm::vec4 ShineColor(std::string_view tag) {
    if (tag == rampion::kCollectibleSpeedTag) return engine::ColorFromHex("#A8D8FF");
    if (tag == rampion::kCollectibleMagnetTag) return engine::ColorFromHex("#FFD0D0");
    return engine::ColorFromHex("#FFF0A8");
}

glm::vec4 BurstColor(std::string_view tag) {
    if (tag == rampion::kCollectibleSpeedTag) return engine::ColorFromHex("#3FA9FF");
    if (tag == rampion::kCollectibleMagnetTag) return engine::ColorFromHex("#E02828");
    return engine::ColorFromHex("#FFD23F");
}

}  // namespace

void AddPickupParticles(GameObject& piece, std::string_view tag) {
    const bool coin = tag == rampion::kCollectibleTag;

    // A few twinkles around the piece, riding with it as it bobs and as its tile comes on.
    auto* shine = GameObject::Create(kShine, &piece)->AddComponent<ParticleSystem>();
    shine->looping = true;
    shine->rateOverTime = coin ? 3.0f : 6.0f;
    shine->maxParticles = 8;
    shine->startLifetime = 0.6f;
    shine->startSpeed = 0.25f;
    shine->spreadAngle = 180.0f;
    shine->emitterSize = coin ? glm::vec3(0.7f, 0.7f, 0.2f) : glm::vec3(0.9f);
    shine->startSize = coin ? 0.14f : 0.2f;
    shine->endSize = 0.0f;
    shine->startColor = ShineColor(tag);
    shine->endColor = glm::vec4(glm::vec3(ShineColor(tag)), 0.0f);

    // In the world: the burst stays by the runner, where the piece was taken, while the track
    // runs on beneath it.
    auto* pickup = GameObject::Create(kPickup, &piece)->AddComponent<ParticleSystem>();
    pickup->simulationSpace = engine::ParticleSpace::World;
    pickup->looping = false;
    pickup->duration = 0.05f;
    pickup->rateOverTime = 0.0f;
    pickup->bursts = {{0.0f, coin ? 10 : 22}};
    pickup->maxParticles = 24;
    pickup->startLifetime = 0.5f;
    pickup->startSpeed = coin ? 2.5f : 3.5f;
    pickup->spreadAngle = 180.0f;
    pickup->gravityModifier = 0.3f;
    pickup->startSize = 0.18f;
    pickup->endSize = 0.02f;
    pickup->startColor = BurstColor(tag);
    pickup->endColor = glm::vec4(glm::vec3(BurstColor(tag)), 0.0f);

    auto* controller = piece.AddComponent<CollectibleParticleController>();
    controller->particleShine = shine;
    controller->particlePickup = pickup;
    piece.AddComponent<PickupParticleCues>();
}

void PickupParticleCues::OnEnable() {
    if (auto* controller = GetComponent<CollectibleParticleController>())
        controller->PlayCollectibleParticle(CollectibleParticleEffect::Shine);
}

void PickupParticleCues::OnDisable() {
    auto* controller = GetComponent<CollectibleParticleController>();
    if (!controller) return;
    controller->StopCollectibleParticle(CollectibleParticleEffect::Shine);
    // Taken: the piece itself was switched off while its tile still runs. (A magnet's coin has
    // left its tile and flies on its own: it has no parent, and is taken all the same.)
    if (gameObject()->activeSelf() || gameObject()->destroyQueued()) return;
    if (const GameObject* parent = gameObject()->parent(); parent && !parent->activeInHierarchy()) return;
    ParticleSystem* pickup = controller->particlePickup;
    if (!pickup || pickup->gameObject()->parent() != gameObject()) return;
    // The piece's components hear of it before its children do, so the burst is out of the
    // piece, and stays on, before the switch-off reaches it.
    GameObject* burst = pickup->gameObject();
    burst->SetParent(nullptr, true);
    controller->PlayCollectibleParticle(CollectibleParticleEffect::Pickup);
    engine::Destroy(burst, pickup->duration + pickup->startLifetime);
    // The burst is the scene's now; a piece switched on again has none to play.
    controller->particlePickup = nullptr;
}

}  // namespace content::effects
