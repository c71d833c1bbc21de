#pragma once
// The runner templates: one "Player" (the local runner) and one "NPC" (an opponent) template per
// character and outfit, registered under the paths the runner spawner loads them from
// ("Runners/Player Haeberle - Outfit 2").
//
// A runner template is
//   root: the runner's working parts (RunnerParts); the local runner's also has the magnet's reach,
//         an opponent's its view (OtherPlayer), computer driver (OtherPlayerSimulator) and the
//         driver's speed law (SpeedController)
//   └ "Body" (the capsule)
//     └ "Model" (the visible model, with the runner's Animator; the race cameras follow it)
#include <memory>
#include <string>
#include <vector>

#include "content/runner/RunnerAnimation.h"

namespace engine {
class Engine;
}

namespace content::runner {

// The outfits every character comes in.
const std::vector<std::string>& OutfitNames();

// Radius of the magnet's reach around the local runner, meters: about two lanes to either side.
inline constexpr float kMagnetRadius = 5.0f;

// Registers every runner template with the engine, unless this engine has them already.
void RegisterRunnerTemplates(engine::Engine& engine);

}  // namespace content::runner
