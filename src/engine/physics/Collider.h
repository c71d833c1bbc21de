#pragma once
// Lightweight physics: box, sphere and capsule colliders, trigger contacts and ray casts.
//
// A collider marked as a trigger reports contacts instead of blocking: when two colliders start
// to overlap and at least one of them is a trigger, every component on both objects gets
// OnTriggerEnter with the other collider (and OnTriggerExit when they part). Overlaps are tested
// on world-space bounding boxes, which is exact for the axis-aligned boxes a runner track is made
// of and a close fit otherwise. Ray casts test boxes exactly in their own (rotated) space.
#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
               min.z <= other.max.z && max.z >= other.min.z;
    }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // need not be normalized
};

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's local space

    // World-space bounding box.
    virtual Bounds bounds() const = 0;
    // Distance along the normalized ray to the first hit, if any within maxDistance.
    virtual std::optional<float> Raycast(const Ray& normalizedRay, float maxDistance) const = 0;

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
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
public:
    glm::vec3 size{1.0f};
    Bounds bounds() const override;
    std::optional<float> Raycast(const Ray& ray, float maxDistance) const override;
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    Bounds bounds() const override;
    std::optional<float> Raycast(const Ray& ray, float maxDistance) const override;
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); `height` includes both caps.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Bounds bounds() const override;
    std::optional<float> Raycast(const Ray& ray, float maxDistance) const override;
};

}  // namespace engine
