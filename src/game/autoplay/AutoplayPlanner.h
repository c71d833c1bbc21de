#pragma once
// What the autoplay bot decides from what it sees of the track ahead: which lane to be in, and
// whether to jump, slide or punch now. It knows nothing of the scene; AutoplayBot fills the view
// from the scene every frame and turns the decision into input.
//
// Distances are meters ahead of the runner along the track (z; negative is behind it), lanes are
// -1 (left), 0 (middle) and +1 (right).
#include <vector>

namespace rampion::autoplay {

// How an obstacle piece in one lane is passed.
enum class HazardKind {
    Jump,   // low enough to jump over
    Slide,  // high enough to slide under
    Wall,   // neither: only another lane gets past it
};

struct Hazard {
    int lane = 0;
    float nearZ = 0.0f;  // where its near face is
    float farZ = 0.0f;   // where its far face is
    HazardKind kind = HazardKind::Wall;
};

// Something worth picking up in a lane: a coin, or a power-up (worth more).
struct Pickup {
    int lane = 0;
    float z = 0.0f;
    float value = 1.0f;
};

struct View {
    float speed = 25.0f;        // the track's speed, meters per second
    float deltaTime = 1.0f / 60.0f;
    int lane = 0;               // the lane the runner is in, or heading for
    bool maySteer = true;       // not in the middle of a lane change the bot asked for
    std::vector<Hazard> hazards;
    std::vector<Pickup> pickups;
    bool opponentInRange = false;
};

struct Decision {
    int targetLane = 0;
    bool jump = false;
    bool slide = false;
    bool punch = false;
};

// The runner's shape and motions, as far as passing things goes.
struct Motions {
    float capsuleRadius = 0.4f;       // the standing runner reaches this far ahead and behind
    float lyingHalfLength = 0.9f;     // a sliding runner lies along the track
    float jumpSeconds = 0.7f;
    float jumpMiddle = 0.35f;         // the jump is highest this long after take-off
    float slideLead = 0.12f;          // slide this long before the bar reaches the runner
    float laneChangeSeconds = 0.2f;   // one lane, with a little to spare
};

// A decision for the view. `motions` as the runner moves; `frameLatency` frames pass between a
// decision and the runner acting on it.
Decision Decide(const View& view, const Motions& motions = Motions(), float frameLatency = 1.5f);

// The parts of the decision, for tests and for the bot's log.
// How much being in `lane` is worth over the next stretch (higher is better).
float LaneScore(const View& view, int lane, const Motions& motions, float frameLatency);
// The next hazard in `lane` that the runner has not yet passed; null when there is none.
const Hazard* NextHazard(const View& view, int lane, const Motions& motions);

}  // namespace rampion::autoplay
