#pragma once
// On a camera with a height fog: the mist rises and sinks with the local runner, `multiplier`
// meters of mist per meter the runner climbs, so a runner running up a slope does not run out of
// the mist it started in. Follows the runner's position reports (PlayerPositionEvent).
#include "engine/scene/Component.h"
#include "game/foundation/events/RunnerEvents.h"

namespace engine {
class HeightFog;
}

namespace rampion {

class UpdateFogHeightFromPlayer : public engine::ComponentOf<UpdateFogHeightFromPlayer> {
public:
    float multiplier = 5.0f;
    /** The height fog on the same object, taken when the component starts. */
    engine::HeightFog* dynamicFog = nullptr;
    /** The mist's height when the component started. */
    float startHeight = 0.0f;

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::InstanceMap& map) override;

    void OnPlayerPosition(const PlayerPositionEvent& message);
};

}  // namespace rampion
