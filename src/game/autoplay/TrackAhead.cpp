#include "game/autoplay/TrackAhead.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/WorldMatrixMemo.h"
#include "game/runner/Player.h"
#include "game/track/Tile.h"
#include "game/track/TileController.h"
#include "shared/track/TrackContent.h"

namespace rampion::autoplay {

float LaneX(int lane) { return kLaneCenterX[static_cast<size_t>(std::clamp(lane, -1, 1) + 1)]; }

int NearestLane(float x) {
    int best = 0;
    for (int lane = -1; lane <= 1; ++lane)
        if (std::fabs(x - LaneX(lane)) < std::fabs(x - LaneX(best))) best = lane;
    return best;
}

namespace {

// The standing runner's capsule reaches from just above the ground to 1.9 m; what lies wholly
// below or above it is no obstacle. A jump carries the feet above 1.2 m over most of its arc;
// a slide keeps the runner below 0.9 m.
constexpr float kStandingBottom = 0.1f;
constexpr float kStandingTop = 1.9f;
constexpr float kJumpableTop = 1.2f;
constexpr float kSlidableBottom = 0.9f;
// Half the runner's width: a piece closer than this to a lane's centre is in that lane.
constexpr float kHalfWidth = 0.4f;
// Nothing further ahead matters yet; nothing further behind can trip the runner any more.
constexpr float kLookAhead = 60.0f;
constexpr float kLookBehind = -3.0f;
// Power-ups are worth a detour more than a coin.
constexpr float kPowerUpValue = 3.0f;

// One obstacle's pieces in each lane, merged: the lane is jumpable only when every piece in it
// is, slidable only when every piece is.
void AddObstacle(const engine::GameObject& obstacle, engine::WorldMatrixMemo& matrices, View& view) {
    struct LaneSpan {
        bool any = false;
        bool jumpable = true;
        bool slidable = true;
        float nearZ = 0.0f;
        float farZ = 0.0f;
    } spans[3];
    const float ground = matrices.PositionOf(obstacle.transform()).y;
    for (auto* box : obstacle.GetComponentsInChildren<engine::BoxCollider>()) {
        // A destroyed piece has its collider switched off: it no longer trips the runner.
        if (!box->enabled() || box->isTrigger) continue;
        const engine::Bounds b = box->ShapeIn(matrices.Of(box->transform())).bounds();
        const float bottom = b.min.y - ground;
        const float top = b.max.y - ground;
        if (bottom >= kStandingTop || top <= kStandingBottom) continue;
        for (int lane = -1; lane <= 1; ++lane) {
            const float x = LaneX(lane);
            if (b.max.x <= x - kHalfWidth || b.min.x >= x + kHalfWidth) continue;
            LaneSpan& span = spans[lane + 1];
            span.nearZ = span.any ? std::min(span.nearZ, b.min.z) : b.min.z;
            span.farZ = span.any ? std::max(span.farZ, b.max.z) : b.max.z;
            span.any = true;
            span.jumpable = span.jumpable && top <= kJumpableTop;
            span.slidable = span.slidable && bottom >= kSlidableBottom;
        }
    }
    for (int lane = -1; lane <= 1; ++lane) {
        const LaneSpan& span = spans[lane + 1];
        if (!span.any || span.farZ < kLookBehind || span.nearZ > kLookAhead) continue;
        Hazard hazard;
        hazard.lane = lane;
        hazard.nearZ = span.nearZ;
        hazard.farZ = span.farZ;
        hazard.kind = span.jumpable ? HazardKind::Jump : span.slidable ? HazardKind::Slide : HazardKind::Wall;
        view.hazards.push_back(hazard);
    }
}

void AddPickups(const engine::GameObject& collectible, engine::WorldMatrixMemo& matrices, View& view) {
    for (size_t i = 0; i < collectible.childCount(); ++i) {
        const engine::GameObject* piece = collectible.child(i);
        if (!piece->activeInHierarchy()) continue;  // already taken
        float value = 0.0f;
        if (piece->CompareTag(kCollectibleTag))
            value = 1.0f;
        else if (piece->CompareTag(kCollectibleSpeedTag) || piece->CompareTag(kCollectibleMagnetTag))
            value = kPowerUpValue;
        else
            continue;
        const glm::vec3 at = matrices.PositionOf(piece->transform());
        if (at.z < kLookBehind || at.z > kLookAhead) continue;
        view.pickups.push_back({NearestLane(at.x), at.z, value});
    }
}

}  // namespace

void ReadTrackAhead(const TileController& track, View& view) {
    // The pieces of a tile share the matrices above them, and nothing moves while the track is
    // read. Per thread, as engines may run side by side.
    thread_local engine::WorldMatrixMemo matrices;
    matrices.Clear(64);
    view.hazards.clear();
    view.pickups.clear();
    view.speed = track.speed;
    for (const engine::WeakRef& ref : track.currentTiles) {
        const engine::GameObject* tile = ref.Get();
        const Tile* component = tile ? tile->GetComponent<Tile>() : nullptr;
        if (!component) continue;
        if (const engine::GameObject* obstacle = component->obstacle.Get(); obstacle && obstacle->activeInHierarchy())
            AddObstacle(*obstacle, matrices, view);
        if (const engine::GameObject* collectible = component->collectible.Get();
            collectible && collectible->activeInHierarchy())
            AddPickups(*collectible, matrices, view);
    }
}

}  // namespace rampion::autoplay
