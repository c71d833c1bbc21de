#pragma once
// The runner's magnet: for a while after the runner picks up a magnet, coins that come within
// reach fly to it on their own (MoveCollectibleToPlayer) instead of waiting to be run through.
//
// The component sits on the magnet's reach: a large trigger volume below the runner, carrying a
// Rigidbody of its own. That makes the reach a body apart from the runner's, so coins entering it
// are heard here and not by the runner, which would collect them on the spot. CreateVolume builds
// such a reach on a runner.
//
// A pick-up switches the magnet on for `magentBuffDuration` seconds; another pick-up meanwhile
// starts the full time again rather than adding to what is left. Only coins are pulled in, never
// the power-ups.
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/foundation/events/RunnerEvents.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace rampion {

class MagnetController : public engine::ComponentOf<MagnetController> {
public:
    // The object the reach is made on, below the runner.
    static constexpr const char* kVolumeName = "Magnet";
    // The tag of the coins it pulls in.
    static constexpr const char* kCoinTag = "Collectible";

    // Seconds a magnet lasts (the name is the scenes' own).
    float magentBuffDuration = 10.0f;
    bool magnetIsActive = false;

    // A child "Magnet" of `runner` with its own Rigidbody, a trigger sphere of `radius` around
    // the runner's middle and a MagnetController; returns the controller.
    static MagnetController* CreateVolume(engine::GameObject& runner, float radius);

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void OnPlayerCollectedMagnetBuff(const PlayerCollectedMagnetBuffEvent& message);

    // Waits out the magnet's time and switches it off.
    engine::Routine DeactivateMagnetBuff();

private:
    engine::RoutineHandle deactivateMagnetBuff_;
};

}  // namespace rampion
