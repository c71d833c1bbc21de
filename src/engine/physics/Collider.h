#pragma once
// Lightweight physics: box, sphere and capsule colliders, trigger contacts and ray casts.
//
// A collider marked as a trigger reports contacts instead of blocking: when two colliders start
// to touch and at least one of them is a trigger, the components of each collider's object, and
// of the root of the body it belongs to (see Rigidbody.h), get OnTriggerEnter with the other
// collider (and OnTriggerExit when they part). Contacts test the real shapes (Shapes.h): oriented
// boxes, spheres and capsules, swept along z so that fast track pieces are not skipped; layers
// that the world's layer collision matrix keeps apart never touch. Ray casts test boxes exactly
// in their own (rotated) space and go by their own layer mask.
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/physics/Shapes.h"
#include "engine/scene/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be normalized
};

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's local space

    // The collider's shape in world space, from its object's transform.
    WorldShape worldShape() const;
    // The same, given its object's world matrix (as localToWorldMatrix() works it out): a
    // physics step asks for every collider's shape and works the shared matrices out once.
    virtual WorldShape ShapeIn(const glm::mat4& world) const = 0;
    // World-space bounding box.
    Bounds bounds() const { return worldShape().bounds(); }
    // Distance along the normalized ray to the first hit, if any within maxDistance.
    std::optional<float> Raycast(const Ray& normalizedRay, float maxDistance) const;
    // The same, given its object's world matrix.
    virtual std::optional<float> RaycastIn(const Ray& normalizedRay, float maxDistance,
                                           const glm::mat4& world) const = 0;

    uint64_t colliderId() const { return colliderId_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), center(other.center) {}
    Collider& operator=(const Collider& other) {
        isTrigger = other.isTrigger;
        center = other.center;
        return *this;
    }

private:
    friend class PhysicsWorld;
    uint64_t colliderId_ = 0;
    // The root of the body, as of Engine::structureChanges() == bodyRootAt_.
    const GameObject* bodyRoot_ = nullptr;
    uint64_t bodyRootAt_ = ~uint64_t{0};
};

class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
public:
    glm::vec3 size{1.0f};
    WorldShape ShapeIn(const glm::mat4& world) const override;
    std::optional<float> RaycastIn(const Ray& ray, float maxDistance, const glm::mat4& world) const override;

private:
    // The inverse of the world matrix of the last ray, with that matrix: most boxes stand still
    // between rays (or move only along with the track), and inverting costs more than comparing.
    mutable glm::mat4 rayWorld_{0.0f};
    mutable glm::mat4 rayInverse_{0.0f};
    mutable bool hasRayInverse_ = false;
};

class SphereCollider final : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    WorldShape ShapeIn(const glm::mat4& world) const override;
    std::optional<float> RaycastIn(const Ray& ray, float maxDistance, const glm::mat4& world) const override;
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); `height` includes both caps.
class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    WorldShape ShapeIn(const glm::mat4& world) const override;
    std::optional<float> RaycastIn(const Ray& ray, float maxDistance, const glm::mat4& world) const override;
};

}  // namespace engine
