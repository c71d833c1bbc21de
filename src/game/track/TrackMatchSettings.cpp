/*
 * Looks up the level scene settings for the asking object and returns their track part as a copy.
 */
#include "game/track/TrackMatchSettings.h"

#include "game/match/LevelSceneSettings.h"
#include "game/match/GameController.h"
#include "shared/net/LobbyMessages.h"

namespace rampion {

TrackMatchSettings ReadTrackMatchSettings(const engine::GameObject* asking) {
    return LevelSceneSettingsFor(asking).track;
}

}  // namespace rampion
