#pragma once
// The particle effects every runner template carries, and the call its state machine makes to
// start one. Built around the runner's parts (RunnerParts.h): the dust, the slide spray and the
// rain sit on the root, which stays on the ground; the pickup sparkles and the hit flash on the
// body, so they rise with a jump.
//
//   root ─ CharacterParticleController
//   ├ "Land Dust", "Slide Spray", "Rain"
//   └ "Body"
//     ├ "Coin Sparkle", "Speed Sparkle", "Magnet Sparkle"
//     └ "Hit Flash"
//       └ "Hit Sparks"
#include "game/presentation/CharacterParticleController.h"

namespace engine {
class GameObject;
class StateMachine;
}  // namespace engine

namespace content::effects {

inline constexpr const char* kLandDust = "Land Dust";
inline constexpr const char* kSlideSpray = "Slide Spray";
inline constexpr const char* kRain = "Rain";
inline constexpr const char* kCoinSparkle = "Coin Sparkle";
inline constexpr const char* kSpeedSparkle = "Speed Sparkle";
inline constexpr const char* kMagnetSparkle = "Magnet Sparkle";
inline constexpr const char* kHitFlash = "Hit Flash";
inline constexpr const char* kHitSparks = "Hit Sparks";

// Adds the seven systems and the controller to a runner's root (with its "Body" child, if it has
// one; the root otherwise).
void AddRunnerParticles(engine::GameObject& root);

// From a runner machine's action: plays the effect on the machine's runner, if it has one.
void PlayRunnerParticle(engine::StateMachine& machine, rampion::ParticleEffect effect);

}  // namespace content::effects
