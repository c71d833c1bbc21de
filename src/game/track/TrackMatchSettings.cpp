#include "game/track/TrackMatchSettings.h"

#include "game/match/GameController.h"
#include "shared/net/LobbyMessages.h"

namespace rampion {

TrackMatchSettings ReadTrackMatchSettings() {
    TrackMatchSettings settings;
    GameController* controller = GameController::Instance();
    if (controller == nullptr) return settings;
    settings.tileCount = controller->tileCount;
    settings.maxHeightLevel = controller->maxHeightLevel;
    settings.obstacleProbability = controller->obstacleProbability;
    settings.collectibleProbability = controller->collectibleProbability;
    settings.speedServerTimeOut = controller->speedServerTimeOut;
    settings.speedCorrectionFactor = controller->speedCorrectionFactor;
    settings.speedCatchUpFactor = controller->speedCatchUpFactor;
    // An assignment without a level carries no seeds to build from.
    if (const std::shared_ptr<const JoinMatchMessage> assignment = controller->JoinMatch();
        assignment && assignment->levelProperties) {
        settings.level = *assignment->levelProperties;
    }
    return settings;
}

}  // namespace rampion
