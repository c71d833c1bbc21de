#pragma once
// What a level shows far off and in the sky: mesas beyond the western town, a skyline behind the
// city's towers, a ringed planet and stars over the craters, hills behind the castle, dark towers
// round the neon zone. It does not pass by like the scenery on the tiles: it keeps its place
// around the local runner (who stays near the origin while the track moves) and rises and falls
// with the ground under the runner, so it reads as distant. Close enough that the fog leaves it
// visible, it stands where no scenery reaches; what stands on the ground keeps well clear of the
// track ahead, so the track never runs into a mountain.
#include <string_view>

#include "engine/scene/Component.h"
#include "game/foundation/events/RunnerEvents.h"

namespace content::look {

inline constexpr const char* kBackdropObject = "Backdrop";

// Follows the height of the local runner's ground, from its position messages.
class Backdrop : public engine::ComponentOf<Backdrop> {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnPlayerPosition(const rampion::PlayerPositionEvent& e);

private:
    bool subscribed_ = false;
};

// Adds the level's backdrop to the scene being built.
engine::GameObject* AddLevelBackdrop(std::string_view level);

}  // namespace content::look
