#pragma once
// Queries against the colliders of the running engine, and the contact step of the frame.
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"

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
    static std::vector<Collider*> OverlapBox(const Bounds& box, unsigned layerMask = kAllLayers);
};

// The physics world of one engine: the enabled colliders and the contacts between them.
class PhysicsWorld : public FrameSystem {
public:
    static PhysicsWorld& Of(Engine& engine);

    void Add(Collider* collider);
    void Remove(Collider* collider);
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void Contacts() override;

private:
    std::vector<Collider*> colliders_;
    uint64_t nextId_ = 1;
    // Pairs (smaller id, larger id) touching at the last contact step.
    std::unordered_set<uint64_t> touching_;
    std::vector<std::pair<uint64_t, uint64_t>> touchingPairs_;
};

}  // namespace engine
