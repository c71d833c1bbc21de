#pragma once
// A bot that plays the local runner the way a person would: it looks at the track ahead (the
// obstacles in each lane and how each can be passed, the coins and power-ups) and at the other
// runners, and works the same named inputs a keyboard or a gamepad works, through the scripted
// input source. The runner cannot tell it from a player: the input controller turns the inputs
// into input messages, the runner's state machine decides what they do.
//
// Every frame it
//   - reads each placed tile's obstacle, lane by lane: a piece that is low enough is jumped, one
//     with room enough below is slid under, anything else is a wall to steer around;
//   - picks a lane: out of the way of walls, then towards more pickups, never across something
//     it would run into on the way;
//   - steers one lane per push (a push past half deflection, then a neutral frame), jumps and
//     slides when the obstacle is close enough for the move to carry the runner over or under it,
//     and punches a runner within reach.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "game/autoplay/AutoplayPlanner.h"
#include "game/foundation/events/MatchEvents.h"

namespace engine {
class ScriptedInput;
}

namespace rampion {

class TileController;
class PlayerController;

class AutoplayBot : public engine::ComponentOf<AutoplayBot> {
public:
    // The bot drives whichever scripted source the engine's input service has; with another
    // source (the devices) it does nothing. It never holds on to the source: whoever installs the
    // next one (a menu driver, a test) replaces the old one, which goes.

    // Frames to wait after a push before judging whether it took: the runner starts moving a
    // frame or two after the input.
    static constexpr int kSettleFrames = 3;
    // Seconds between two punches the bot asks for (the runner allows one a second).
    static constexpr float kPunchPause = 1.0f;


    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The bot plays from the start of the race to the finish, not during the countdown (a punch
    // then would still reach an opponent) nor after it.
    void OnGameStarted(const GameStartedEvent& message);
    void OnGameFinished(const GameFinishedEvent& message);
    bool racing() const { return racing_; }

    // What the bot saw and decided in its last frame.
    const autoplay::View& lastView() const { return view_; }
    const autoplay::Decision& lastDecision() const { return decision_; }

private:
    // The lane the runner is in or moving into, from where it stands and how it moved.
    int HeadingLane(float x) const;
    bool OpponentInRange();
    void Steer(engine::ScriptedInput& input, int targetLane);

    // Held weakly: the level scene, and the track and the spawner with it, may go first.
    TileController* Track();
    const PlayerController* Spawner();

    engine::WeakRef track_;
    engine::WeakRef spawner_;
    int framesToSpawnerLookup_ = 0;
    autoplay::View view_;
    autoplay::Decision decision_;
    bool seenX_ = false;
    float lastX_ = 0.0f;
    float direction_ = 0.0f;   // the sign of the last lateral movement seen
    bool pushed_ = false;      // the stick was pushed in the last frame: back to neutral now
    bool pressed_ = false;     // jump or slide was pressed in the last frame
    int framesSincePush_ = kSettleFrames;
    float nextPunchTime_ = 0.0f;
    bool warnedSource_ = false;
    bool racing_ = false;
    bool subscribed_ = false;
};

// Adds the bot to the local runner (once) and makes sure the engine's input comes from a scripted
// source: one already installed is kept, so a driver of the menus and the bot share it.
void AttachAutoplayBot(engine::GameObject& runner);

}  // namespace rampion
