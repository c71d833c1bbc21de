#pragma once
// Queries against the colliders of the running engine, and the contact step of the frame.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/WorldMatrixMemo.h"

namespace engine {

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

inline constexpr unsigned kAllLayers = 0xFFFFFFFFu;

class Physics {
public:
    // The closest collider (triggers included) on a layer of `layerMask` that the ray meets
    // within maxDistance.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance, unsigned layerMask = kAllLayers);
    // The colliders on a layer of `layerMask` whose shapes touch the axis-aligned box.
    static std::vector<Collider*> OverlapBox(const Bounds& box, unsigned layerMask = kAllLayers);
    // Whether trigger contacts between the two named layers are reported (in the current
    // engine's matrix); false, with an error in the log, for an unknown name or no engine.
    static bool IgnoreLayerCollision(std::string_view first, std::string_view second, bool ignore = true);
};

// The physics world of one engine: the enabled colliders, the contacts between them and the
// layer collision matrix.
//
// The contact step, once per frame after LateUpdate:
//   1. every collider's world shape, and how far it moved along z since the last step;
//   2. candidate pairs from a sweep over z of the bounds stretched by that motion;
//   3. a pair is considered when one of the two is a trigger, they belong to different bodies and
//      their layers may touch; it touches when the shapes overlap where they stand now;
//   4. a pair that touched at neither step but whose shapes crossed each other on the way (a thin
//      obstacle passing the runner within one frame) enters and exits in this step;
//   5. Enter and Exit are delivered in the order of the pairs' collider numbers (smaller first),
//      which follow the order in which the colliders were first enabled.
class PhysicsWorld : public FrameSystem {
public:
    // A move farther than this along z between two steps is a jump (an object put somewhere
    // else), not motion, and is not swept. The track moves at most about 12 m in the longest frame.
    static constexpr float kMaxSweep = 20.0f;

    static PhysicsWorld& Of(Engine& engine);

    void Add(Collider* collider);
    void Remove(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // For one query over the colliders (a ray), cleared by the query: nothing moves during it.
    WorldMatrixMemo& queryMatrices() { return queryMatrices_; }

    LayerCollisionMatrix& layerCollisions() { return layerCollisions_; }
    const LayerCollisionMatrix& layerCollisions() const { return layerCollisions_; }

    // The world steps once a frame, after LateUpdate has moved everything.
    std::vector<PhaseSlot> Phases() const override { return {{FramePhase::Physics}}; }
    void Contacts() override;

private:
    using PairIds = std::pair<uint64_t, uint64_t>;  // (smaller collider number, larger)
    struct Candidate {
        Collider* collider = nullptr;
        uint64_t id = 0;
        WorldShape shape;
        Bounds reach;        // the shape's bounds, stretched back to where it stood at the last step
        float moved = 0.0f;  // along z since the last step
        const GameObject* body = nullptr;
        int layer = 0;
        bool trigger = false;
    };

    // Fills candidates_.
    void Gather();
    const GameObject* BodyOf(Collider& collider) const;
    // Still enabled, and the same collider (not a new one at a freed address).
    bool Holds(uint64_t id, const Collider* collider) const;
    void Deliver(const std::vector<std::pair<PairIds, bool>>& events);

    std::vector<Collider*> colliders_;
    std::unordered_map<uint64_t, Collider*> byId_;
    uint64_t nextId_ = 1;
    // The pairs touching at the last contact step, sorted.
    std::vector<PairIds> touching_;
    // Where each collider's shape stood along z at the last contact step.
    std::unordered_map<uint64_t, float> lastZ_;
    // Colliders whose shape could not be computed, reported once each.
    std::unordered_set<uint64_t> reportedBroken_;
    LayerCollisionMatrix layerCollisions_;
    // The contact step's lists, kept so that a step allocates nothing once they have grown.
    std::vector<Candidate> candidates_;
    // The colliders' world matrices for one gathering: nothing moves while the shapes are read.
    WorldMatrixMemo worldMatrices_;
    WorldMatrixMemo queryMatrices_;
    std::vector<PairIds> now_;
    std::vector<PairIds> passed_;
    std::vector<PairIds> enters_;
    std::vector<PairIds> exits_;
    std::vector<PairIds> merged_;
    std::vector<std::pair<PairIds, bool>> events_;
};

}  // namespace engine
