#pragma once
// The particle effects of a collectible piece (a coin, the speed buff, the magnet): a glitter
// that plays while the piece waits on the track, and a burst where it is taken.
//
//   piece ─ CollectibleParticleController, PickupParticleCues
//   ├ "Shine"
//   └ "Pickup"   handed over to the scene when the piece is taken: the runner switches the piece
//                off, and the burst must outlive it
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace content::effects {

inline constexpr const char* kShine = "Shine";
inline constexpr const char* kPickup = "Pickup";

// Adds the shine, the pickup burst, the controller and the cues to a piece of a collectible
// template; `tag` ("Collectible", "Collectible Speed", "Collectible Magnet") picks the colours.
void AddPickupParticles(engine::GameObject& piece, std::string_view tag);

// Where the collectible's own logic starts its effects: the shine while the piece is on the
// track, the pickup burst when the runner takes it. The runner switches a taken piece off; a
// piece that goes away with its tile is not taken and does not burst. The burst leaves the piece
// for the scene, sparkles where the runner is and is gone once its last spark has died.
class PickupParticleCues : public engine::ComponentOf<PickupParticleCues> {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace content::effects
