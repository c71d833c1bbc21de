#include "game/autoplay/AutoplayPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rampion::autoplay {

namespace {

// How far ahead a wall makes a lane one to leave: far enough to change two lanes in time.
constexpr float kWallHorizonSeconds = 0.9f;
constexpr float kMinWallHorizon = 18.0f;
// How far ahead pickups count: about the length of one tile's coin line.
constexpr float kPickupHorizon = 25.0f;
// Room left between the runner and a wall it steers past, meters.
constexpr float kWallClearance = 1.0f;

// Steering into a wall on the way is the worst: it trips the runner for certain, while a wall
// ahead in the lane may still be left later (once the way is clear). Arriving too late for a jump
// or a slide is a fair risk; a jump or a slide in time a small one. A lane change costs a little,
// so that two coins more are worth one and a single one is not (no zigzagging for every coin).
constexpr float kSteerIntoWallPenalty = 200.0f;
constexpr float kWallPenalty = 100.0f;
constexpr float kTooLatePenalty = 50.0f;
constexpr float kActionPenalty = 0.3f;
constexpr float kLaneChangeCost = 1.5f;
constexpr float kOffCentreCost = 0.05f;

float Latency(const View& view, float frameLatency) { return frameLatency * view.deltaTime; }

bool NotPassed(const Hazard& h, const Motions& motions) { return h.farZ > -motions.capsuleRadius; }

// What steering through a lane costs because of this hazard in it (reached `arrive` meters on):
// running into it, or reaching it too late to jump or slide properly.
float InTheWay(const Hazard& h, float arrive, const View& view, const Motions& motions, float latency) {
    if (!NotPassed(h, motions)) return 0.0f;
    const float reach = h.nearZ - motions.capsuleRadius;
    switch (h.kind) {
        case HazardKind::Wall:
            return reach < arrive + kWallClearance ? kSteerIntoWallPenalty : 0.0f;
        case HazardKind::Jump:
            return 0.5f * (h.nearZ + h.farZ) < view.speed * (motions.jumpMiddle + latency) * 0.75f ? kTooLatePenalty
                                                                                                 : 0.0f;
        case HazardKind::Slide:
            return reach < view.speed * latency ? kTooLatePenalty : 0.0f;
    }
    return 0.0f;
}

}  // namespace

const Hazard* NextHazard(const View& view, int lane, const Motions& motions) {
    const Hazard* next = nullptr;
    for (const Hazard& h : view.hazards)
        if (h.lane == lane && NotPassed(h, motions) && (!next || h.nearZ < next->nearZ)) next = &h;
    return next;
}

float LaneScore(const View& view, int lane, const Motions& motions, float frameLatency) {
    const float latency = Latency(view, frameLatency);
    const int changes = std::abs(lane - view.lane);
    const int step = lane > view.lane ? 1 : -1;
    const float wallHorizon = std::max(kMinWallHorizon, view.speed * kWallHorizonSeconds);

    float score = -kLaneChangeCost * static_cast<float>(changes) - kOffCentreCost * std::fabs(static_cast<float>(lane));
    float risk = 0.0f;  // the worst of the lanes on the way
    for (const Hazard& h : view.hazards) {
        if (!NotPassed(h, motions)) continue;
        if (h.lane == lane && h.nearZ < wallHorizon)
            score -= h.kind == HazardKind::Wall ? kWallPenalty : kActionPenalty;
        // Every lane on the way, the destination included, must let the runner through.
        for (int k = 1; k <= changes; ++k) {
            if (h.lane != view.lane + k * step) continue;
            const float arrive = view.speed * (latency + static_cast<float>(k) * motions.laneChangeSeconds);
            risk = std::max(risk, InTheWay(h, arrive, view, motions, latency));
        }
    }
    score -= risk;

    const float arrive = view.speed * (latency + static_cast<float>(changes) * motions.laneChangeSeconds);
    for (const Pickup& p : view.pickups)
        if (p.lane == lane && p.z >= arrive && p.z <= kPickupHorizon) score += p.value;
    return score;
}

Decision Decide(const View& view, const Motions& motions, float frameLatency) {
    Decision decision;
    decision.targetLane = view.lane;
    if (view.maySteer) {
        float best = LaneScore(view, view.lane, motions, frameLatency);
        for (int lane = -1; lane <= 1; ++lane) {
            if (lane == view.lane) continue;
            const float score = LaneScore(view, lane, motions, frameLatency);
            if (score > best) {
                best = score;
                decision.targetLane = lane;
            }
        }
    }

    // The way past what comes next in the lane the runner is in or moving into. Pressing again
    // while the move runs does nothing, so the press is repeated until the hazard is passed
    // rather than remembered.
    const float latency = Latency(view, frameLatency);
    if (const Hazard* next = NextHazard(view, view.lane, motions)) {
        switch (next->kind) {
            case HazardKind::Jump:
                // Highest when the middle of the obstacle is under the runner.
                decision.jump = 0.5f * (next->nearZ + next->farZ) <= view.speed * (motions.jumpMiddle + latency);
                break;
            case HazardKind::Slide:
                decision.slide = next->nearZ - motions.capsuleRadius <= view.speed * (motions.slideLead + latency);
                break;
            case HazardKind::Wall:
                break;
        }
    }
    decision.punch = view.opponentInRange;
    return decision;
}

}  // namespace rampion::autoplay
