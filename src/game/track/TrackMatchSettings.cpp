#include "game/track/TrackMatchSettings.h"

#include "game/match/LevelSceneSettings.h"

namespace rampion {

TrackMatchSettings ReadTrackMatchSettings(const engine::GameObject* asking) {
    return LevelSceneSettingsFor(asking).track;
}

}  // namespace rampion
