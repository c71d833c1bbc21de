#include "content/effects/RunnerParticles.h"

#include <glm/gtc/quaternion.hpp>

#include "content/runner/RunnerMotion.h"
#include "engine/fsm/StateMachine.h"
#include "engine/render/Color.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace content::effects {
namespace {

using engine::GameObject;
using engine::ParticleSpace;
using engine::ParticleSystem;

ParticleSystem* AddSystem(GameObject& parent, const char* name, glm::vec3 position) {
    GameObject* object = GameObject::Create(name, &parent);
    object->transform().localPosition = position;
    auto* system = object->AddComponent<ParticleSystem>();
    system->rateOverTime = 0.0f;
    system->looping = false;
    return system;
}

// A one-shot puff: `count` particles at once.
void Burst(ParticleSystem& system, int count) {
    system.duration = 0.05f;
    system.bursts = {{0.0f, count}};
    system.maxParticles = count * 2;
}

// Sparks flying every way from the body, fading from `color` as they shrink.
ParticleSystem* Sparkle(GameObject& body, const char* name, glm::vec4 color, int count, float speed) {
    // A little behind the runner's back, towards the camera, so the body does not hide them.
    ParticleSystem* system = AddSystem(body, name, {0.0f, 1.1f, -0.35f});
    Burst(*system, count);
    system->startLifetime = 0.5f;
    system->startSpeed = speed;
    system->spreadAngle = 180.0f;
    system->emitterSize = glm::vec3(0.6f, 0.9f, 0.3f);
    system->startSize = 0.3f;
    system->endSize = 0.05f;
    system->startColor = color;
    system->endColor = glm::vec4(glm::vec3(color), 0.0f);
    return system;
}

}  // namespace

void AddRunnerParticles(GameObject& root) {
    GameObject* body = root.FindChildByPath(runner::kBodyChild);
    if (!body) body = &root;
    auto* controller = root.AddComponent<rampion::CharacterParticleController>();

    // Dust kicked up at the feet, left where the runner came down.
    ParticleSystem* land = AddSystem(root, kLandDust, {0.0f, 0.05f, 0.0f});
    Burst(*land, 20);
    land->simulationSpace = ParticleSpace::World;
    land->startLifetime = 0.5f;
    land->startSpeed = 2.0f;
    land->spreadAngle = 80.0f;
    land->emitterSize = {0.6f, 0.0f, 0.4f};
    land->gravityModifier = 0.4f;
    land->startSize = 0.35f;
    land->endSize = 0.85f;
    land->startColor = {0.86f, 0.8f, 0.7f, 0.8f};
    land->endColor = {0.86f, 0.8f, 0.7f, 0.0f};
    controller->particleLand = land;

    // A spray thrown up behind the runner for most of the slide.
    ParticleSystem* slide = AddSystem(root, kSlideSpray, {0.0f, 0.1f, -0.3f});
    slide->transform().localRotation = glm::angleAxis(glm::radians(-55.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    slide->simulationSpace = ParticleSpace::World;
    slide->duration = 0.6f;
    slide->rateOverTime = 35.0f;
    slide->bursts = {{0.0f, 6}};
    slide->maxParticles = 40;
    slide->startLifetime = 0.35f;
    slide->startSpeed = 2.5f;
    slide->spreadAngle = 35.0f;
    slide->emitterSize = {0.5f, 0.0f, 0.2f};
    slide->gravityModifier = 0.8f;
    slide->startSize = 0.22f;
    slide->endSize = 0.5f;
    slide->startColor = {0.9f, 0.88f, 0.82f, 0.75f};
    slide->endColor = {0.9f, 0.88f, 0.82f, 0.0f};
    controller->particleSlide = slide;

    controller->particleCollectible = Sparkle(*body, kCoinSparkle, engine::ColorFromHex("#FFD23F"), 12, 2.5f);
    controller->particleCollectibleSpeed = Sparkle(*body, kSpeedSparkle, engine::ColorFromHex("#3FA9FF"), 18, 3.5f);
    controller->particleCollectibleMagnet = Sparkle(*body, kMagnetSparkle, engine::ColorFromHex("#E02828"), 16, 3.0f);

    // Rain over the stretch of track ahead, falling from a sheet high above: the emitter is
    // turned upside down, so its "up" is the way down.
    ParticleSystem* rain = AddSystem(root, kRain, {0.0f, 9.0f, 12.0f});
    rain->transform().localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    rain->simulationSpace = ParticleSpace::World;
    rain->looping = true;
    rain->duration = 1.0f;
    rain->rateOverTime = 240.0f;
    rain->maxParticles = 260;
    rain->startLifetime = 0.75f;
    rain->startSpeed = 13.0f;
    rain->spreadAngle = 4.0f;
    rain->emitterSize = {14.0f, 0.0f, 34.0f};
    // Streaks a little darker than the pale city sky and lighter than the asphalt: seen on both.
    rain->lengthScale = 0.05f;
    rain->startSize = 0.05f;
    rain->endSize = 0.05f;
    rain->startColor = {0.56f, 0.63f, 0.74f, 0.75f};
    rain->endColor = {0.56f, 0.63f, 0.74f, 0.5f};
    controller->particleEnvironmentRain = rain;

    // A white flash with hot sparks below it: one effect of two systems, restarted together.
    ParticleSystem* flash = AddSystem(*body, kHitFlash, {0.0f, 1.4f, -0.45f});
    Burst(*flash, 1);
    flash->startLifetime = 0.2f;
    flash->startSpeed = 0.0f;
    flash->startSize = 1.4f;
    flash->endSize = 2.4f;
    flash->startColor = {1.0f, 1.0f, 0.92f, 0.85f};
    flash->endColor = {1.0f, 0.9f, 0.6f, 0.0f};
    ParticleSystem* sparks = AddSystem(*flash->gameObject(), kHitSparks, glm::vec3(0.0f));
    Burst(*sparks, 16);
    sparks->startLifetime = 0.45f;
    sparks->startSpeed = 4.0f;
    sparks->spreadAngle = 180.0f;
    sparks->gravityModifier = 1.0f;
    sparks->lengthScale = 0.04f;
    sparks->startSize = 0.12f;
    sparks->endSize = 0.05f;
    sparks->startColor = {1.0f, 0.85f, 0.4f, 1.0f};
    sparks->endColor = {1.0f, 0.35f, 0.1f, 0.0f};
    controller->particleHit = flash;
}

void PlayRunnerParticle(engine::StateMachine& machine, rampion::ParticleEffect effect) {
    if (auto* controller = machine.GetComponent<rampion::CharacterParticleController>())
        controller->PlayParticle(effect);
}

}  // namespace content::effects
