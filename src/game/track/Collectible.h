#pragma once
// A collectible on a tile: a line or arc of coins, or a single power-up.
#include "engine/scene/Component.h"
#include "shared/track/TrackContent.h"

namespace rampion {

class Collectible : public engine::ComponentOf<Collectible> {
public:
    CollectibleType collectibleType = CollectibleType::coin;
    // The places it occupies; an obstacle on the same tile must be passable at each of them.
    bool positionLeft = false;
    bool positionRight = false;
    bool positionTop = false;
    bool positionBottom = false;
    bool positionMiddle = false;
    // The slope of the tiles it belongs on.
    float heightLevel = 0.0f;
    // At most one on the whole track.
    bool unique = false;
    float weight = 100.0f;
    // Place in the weighted table of random placement.
    float rangeFrom = 0.0f;
    float rangeTo = 0.0f;
};

}  // namespace rampion
