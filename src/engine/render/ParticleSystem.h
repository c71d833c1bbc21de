#pragma once
// A particle effect on the CPU: dust when a runner lands, sparks on a hit, a coin's glitter, rain.
// Particles are points with a colour and a size that the renderer draws as soft camera-facing
// discs, blended over the opaque scene.
//
// Emission: `rateOverTime` particles per second while playing, plus `bursts` at set seconds into
// each cycle of `duration` seconds. A looping system starts a new cycle when one ends; a one-shot
// stops emitting after its cycle, and stops playing once its last particle has died.
// Each particle starts at a random point of the box `emitterSize` centred on the object, moving at
// `startSpeed` within `spreadAngle` degrees of the object's up axis (180: every way), falls under
// `gravityModifier` times the world's gravity, and over its `startLifetime` goes from the start to
// the end size and colour.
//
// Every random number comes from the engine's random source, and the simulation steps with the
// frame's delta time (ParticleSimulation.h), so a seeded run with a fixed step repeats exactly.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace engine {

enum class ParticleSpace {
    // Particles ride with the object (a coin's glitter moves with the coin and its tile).
    Local,
    // Particles stay where they were emitted while the object goes on.
    World,
};

struct ParticleBurst {
    /** Seconds into the cycle. */
    float time = 0.0f;
    int count = 10;
};

struct Particle {
    /** In the object's space for a Local system, in the world for a World one. */
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
public:
    static constexpr glm::vec3 kGravity{0.0f, -9.81f, 0.0f};

    // --- settings ---
    /** Seconds of one emission cycle. */
    float duration = 1.0f;
    bool looping = true;
    /** Whether the system starts playing as soon as it is enabled. */
    bool playOnAwake = false;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    float startLifetime = 1.0f;
    /** Meters per second. */
    float startSpeed = 1.0f;
    /** Degrees around the object's up axis. */
    float spreadAngle = 30.0f;
    /** The box particles start in, meters, centred on the object. */
    glm::vec3 emitterSize{0.0f};
    /** Times kGravity; in Local space it pulls along the object's down. */
    float gravityModifier = 0.0f;
    float startSize = 0.2f;
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    ParticleSpace simulationSpace = ParticleSpace::Local;
    /** No more are emitted while this many live. */
    int maxParticles = 100;
    /** Seconds of motion each particle is drawn out along, as a streak (rain); 0: round. */
    float lengthScale = 0.0f;

    // --- operations ---
    // Starts emitting from the beginning of a cycle (a playing system carries on as it is).
    void Play();
    // Stops emitting; the living particles go on to the end of their lives.
    void Stop();
    // Removes every living particle; whether the system plays does not change.
    void Clear();
    // From Play until Stop; a one-shot also until its cycle is over and its last particle gone.
    bool IsPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }

    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Where the particles stand in the world while nothing moves: the system's matrix and turn,
    // worked out once for all of them (a Local system's particles move with its object).
    struct WorldPlacement {
        bool local = false;
        glm::mat4 world{1.0f};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 PositionOf(const Particle& particle) const {
            return local ? glm::vec3(world * glm::vec4(particle.position, 1.0f)) : particle.position;
        }
        glm::vec3 VelocityOf(const Particle& particle) const { return local ? turn * particle.velocity : particle.velocity; }
    };
    WorldPlacement Placement() const;
    // A particle's world position and velocity (its own for a World system).
    glm::vec3 WorldPositionOf(const Particle& particle) const { return Placement().PositionOf(particle); }
    glm::vec3 WorldVelocityOf(const Particle& particle) const { return Placement().VelocityOf(particle); }

    // Advances the system by dt seconds: particles age, move and die, new ones are emitted.
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit(int count);
    void EmitOne();

    bool playing_ = false;
    bool emitting_ = false;
    /** Seconds into the current cycle. */
    float cycleTime_ = 0.0f;
    /** Fractions of a particle owed by the rate, carried from frame to frame. */
    float emissionDebt_ = 0.0f;
    std::vector<Particle> particles_;
};

}  // namespace engine
