#pragma once
// The air of a level beyond its palette: a light that breathes, low mist that follows the runner
// up and down the slopes, a morning haze, rain. Added to the level scene being built, after the
// level's sun (the object "Sun") and with the main camera's object, which carries the screen
// effects.
#include <string_view>

#include "engine/scene/Component.h"
#include "game/foundation/events/RunnerEvents.h"

namespace engine {
class GameObject;
}

namespace content::effects {

void AddLevelEffects(std::string_view level, engine::GameObject* camera);

// Starts the rain around the local runner as soon as it reports where it runs (its first
// PlayerPositionEvent), and only once: the runner's own rain system then plays on.
class RaceRain : public engine::ComponentOf<RaceRain> {
public:
    void Start() override;
    void OnDestroy() override;

    void OnPlayerPosition(const rampion::PlayerPositionEvent& message);

private:
    bool raining_ = false;
};

}  // namespace content::effects
