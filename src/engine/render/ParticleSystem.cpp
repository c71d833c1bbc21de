#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// A cycle of no length would loop for ever within one step.
constexpr float kShortestCycle = 0.001f;

}  // namespace

void ParticleSystem::Play() {
    if (emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.0f;
    emissionDebt_ = 0.0f;
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

ParticleSystem::WorldPlacement ParticleSystem::Placement() const {
    if (simulationSpace == ParticleSpace::World) return {};
    return {true, transform().localToWorldMatrix(), transform().rotation()};
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    const glm::vec3 pull = kGravity * gravityModifier * dt;
    std::erase_if(particles_, [&](Particle& particle) {
        particle.age += dt;
        if (particle.age >= particle.lifetime) return true;
        particle.velocity += pull;
        particle.position += particle.velocity * dt;
        return false;
    });

    if (emitting_) {
        const float cycle = std::max(duration, kShortestCycle);
        float from = cycleTime_;
        float to = cycleTime_ + dt;
        emissionDebt_ += std::max(rateOverTime, 0.0f) * dt;
        const float whole = std::floor(emissionDebt_);
        emissionDebt_ -= whole;
        Emit(static_cast<int>(std::min(whole, static_cast<float>(std::max(maxParticles, 0)))));
        // Bursts due in [from, to), cycle after cycle for a looping system that wrapped.
        for (;;) {
            for (const ParticleBurst& burst : bursts)
                if (burst.time >= from && burst.time < std::min(to, cycle)) Emit(burst.count);
            if (to < cycle) break;
            if (!looping) {
                emitting_ = false;
                break;
            }
            to -= cycle;
            from = 0.0f;
        }
        cycleTime_ = to;
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particles_.size() < static_cast<std::size_t>(std::max(maxParticles, 0)); ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // Always five draws per particle, in this order, whatever the settings: a change of shape
    // does not shift the random numbers of every later particle. They come from the visual
    // stream, so effects never change what the race draws.
    const glm::vec3 start{(VisualRandom::value() - 0.5f) * emitterSize.x, (VisualRandom::value() - 0.5f) * emitterSize.y,
                          (VisualRandom::value() - 0.5f) * emitterSize.z};
    const float u = VisualRandom::value();
    const float v = VisualRandom::value();
    const float cosSpread = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
    const float cosTheta = 1.0f - u * (1.0f - cosSpread);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = glm::two_pi<float>() * v;
    const glm::vec3 direction{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};

    Particle particle;
    particle.lifetime = std::max(startLifetime, 0.0f);
    if (simulationSpace == ParticleSpace::World) {
        particle.position = transform().TransformPoint(start);
        particle.velocity = transform().rotation() * direction * startSpeed;
    } else {
        particle.position = start;
        particle.velocity = direction * startSpeed;
    }
    if (particle.lifetime > 0.0f) particles_.push_back(particle);
}

void ParticleSystem::OnEnable() {
    ParticleSimulation::Of(Engine::Get()).Add(this);
    // Something to draw brings the renderer along, as every drawn component does.
    RenderSystem::Of(Engine::Get());
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (ParticleSimulation* simulation = ParticleSimulation::Find()) simulation->Remove(this);
}

}  // namespace engine
