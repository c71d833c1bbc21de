#pragma once
// Keeps an object at its height above the local runner: when the runner climbs a slope, the
// object (the rain over the track, a cloud bank) climbs with it, keeping its own x and z.
// Follows the runner's position reports (PlayerPositionEvent).
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "game/foundation/events/RunnerEvents.h"

namespace rampion {

class UpdatePositionFromPlayer : public engine::ComponentOf<UpdatePositionFromPlayer> {
public:
    /** The local position when the component started. */
    glm::vec3 startPosition{0.0f};

    void Start() override;
    void OnDestroy() override;

    void OnPlayerPosition(const PlayerPositionEvent& message);
};

}  // namespace rampion
