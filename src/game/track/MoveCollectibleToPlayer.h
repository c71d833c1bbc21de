#pragma once
// On every coin: the flight of a coin that the runner's magnet has pulled in.
//
// MoveToPlayer() releases the coin: it stops bobbing, loses its collider (so that it cannot also
// touch the runner and be collected twice), leaves its tile where it stands in the world and is
// destroyed one second later. While it flies it follows the runner's position reports, closing
// in on a point 1 m above the runner's visible model, and reports its arrival once with
// CoinMovedToPlayerEvent; the runner counts it then. A coin that never arrives (no position
// reports) is simply gone after that second, uncounted.
#include "engine/scene/Component.h"
#include "game/foundation/events/RunnerEvents.h"

namespace engine {
class Collider;
}

namespace rampion {

class TweenPosition;

class MoveCollectibleToPlayer : public engine::ComponentOf<MoveCollectibleToPlayer> {
public:
    // How close to the target the coin counts as arrived.
    static constexpr float kArrivalDistance = 0.3f;
    // The flight's length, and how long a released coin lives.
    static constexpr float kFlightSeconds = 1.0f;

    // The coin is flying.
    bool moveToPlayer = false;
    // The engine time at which the flight should be complete (the name is the scenes' own).
    float speed = 0.0f;
    // The coin's own trigger collider and its idle bobbing, found on its object when it starts.
    engine::Collider* colliderObject = nullptr;
    TweenPosition* tweenScript = nullptr;

    void MoveToPlayer();

    void Start() override;
    void OnDestroy() override;

    void OnPlayerPosition(const PlayerPositionEvent& message);

private:
    void FindParts();
    // Whether a position report without the runner's model has been mentioned (a coin flies once).
    bool warnedNoModel_ = false;
};

}  // namespace rampion
