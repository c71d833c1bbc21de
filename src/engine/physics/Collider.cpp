/*
 * Turns a collider's settings and its object's world matrix into a world-space shape, and finds
 * where a ray of unit length first enters it. Enabling a collider enters it in the PhysicsWorld
 * and disabling takes it out. The world calls ShapeIn and RaycastIn with matrices it has at hand,
 * while worldShape and Raycast fetch the matrix themselves. Boxes are ray-tested in their own
 * space, spheres and capsules in world space.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

float MaxAbsComponent(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Ray against an axis-aligned box: the entry distance, or none.
std::optional<float> SlabTest(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& min,
                              const glm::vec3& max, float maxDistance) {
    // Starting at 0 makes a ray that begins inside the box report distance 0, and rules out a box
    // that lies wholly behind the origin.
    float tMin = 0.0f;
    float tMax = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to this pair of faces there is no crossing to divide for: the origin is either
        // between them, and the other axes decide, or the ray misses.
        if (std::fabs(direction[axis]) < 1e-8f) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis]) return std::nullopt;
            continue;
        }
        const float inverse = 1.0f / direction[axis];
        float t0 = (min[axis] - origin[axis]) * inverse;
        float t1 = (max[axis] - origin[axis]) * inverse;
        // Against the axis the far face comes first: from 5 with direction -1, the faces -1 and 1
        // give 6 and 4, swapped to 4 and 6.
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return std::nullopt;
    }
    return tMin;
}

// Solves t*t + 2*b*t + c = 0, which holds only for a unit direction. From z = -5 along +z at a
// unit sphere around the origin, b = -5, c = 24, the discriminant is 1 and t = 4.
std::optional<float> RaySphere(const Ray& ray, const glm::vec3& center, float radius, float maxDistance) {
    const glm::vec3 m = ray.origin - center;
    const float b = glm::dot(m, ray.direction);
    const float c = glm::dot(m, m) - radius * radius;
    if (c > 0.0f && b > 0.0f) return std::nullopt;
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return std::nullopt;
    // Inside the sphere the nearer root is behind the origin, so the hit counts as distance 0.
    const float t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (t > maxDistance) return std::nullopt;
    return t;
}

}  // namespace

void Collider::OnEnable() { PhysicsWorld::Of(Engine::Get()).Add(this); }
// With no engine running there is no world left to leave, hence Current and the null test.
void Collider::OnDisable() {
    if (Engine* engine = Engine::Current()) PhysicsWorld::Of(*engine).Remove(this);
}

WorldShape Collider::worldShape() const { return ShapeIn(gameObject()->transform().localToWorldMatrix()); }

std::optional<float> Collider::Raycast(const Ray& ray, float maxDistance) const {
    return RaycastIn(ray, maxDistance, gameObject()->transform().localToWorldMatrix());
}

// --- box ---

WorldShape BoxCollider::ShapeIn(const glm::mat4& m) const {
    // The matrix's columns are the box's edges in world space: their directions are its axes and
    // their lengths scale its extents. (A parent scaled unevenly under a rotated child would shear
    // the box; the box keeps the columns' directions then, which no track object needs more of.)
    glm::vec3 axes[3];
    glm::vec3 half = glm::abs(size) * 0.5f;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        // An edge scaled to nothing has no direction; a unit axis stands in for it and avoids
        // dividing by zero, while the extent still shrinks with the length.
        axes[i] = glm::vec3(0.0f);
        axes[i][i] = 1.0f;
        if (length > 1e-12f) axes[i] = column / length;
        half[i] *= length;
    }
    return WorldShape::Box(glm::vec3(m * glm::vec4(center, 1.0f)), axes, half);
}

std::optional<float> BoxCollider::RaycastIn(const Ray& ray, float maxDistance, const glm::mat4& world) const {
    // In the box's own space the box is axis-aligned; the ray parameter stays the world distance.
    // The same bits in give the same bits out: kept, it is the inverse worldToLocalMatrix() works out.
    if (!hasRayInverse_ || std::memcmp(&world, &rayWorld_, sizeof world) != 0) {
        rayWorld_ = world;
        rayInverse_ = glm::inverse(world);
        hasRayInverse_ = true;
    }
    const glm::mat4& inverse = rayInverse_;
    const glm::vec3 origin = glm::vec3(inverse * glm::vec4(ray.origin, 1.0f));
    // Not normalized again, or t would no longer be a world distance. For a unit cube scaled by 2
    // and a ray from z = -5, the local origin is -2.5 and the step 0.5, so the face at -0.5 gives
    // t = 4.
    const glm::vec3 direction = glm::vec3(inverse * glm::vec4(ray.direction, 0.0f));
    return SlabTest(origin, direction, center - size * 0.5f, center + size * 0.5f, maxDistance);
}

// --- sphere ---

WorldShape SphereCollider::ShapeIn(const glm::mat4& world) const {
    const Transform& t = gameObject()->transform();
    // As Transform::TransformPoint works the centre out.
    const glm::vec3 worldCenter(world * glm::vec4(center, 1.0f));
    // The scale comes from the transform, not from `world`, so the matrix passed in must be this
    // object's own. The largest scale keeps the shape a sphere.
    return WorldShape::Sphere(worldCenter, radius * MaxAbsComponent(t.lossyScale()));
}

std::optional<float> SphereCollider::RaycastIn(const Ray& ray, float maxDistance, const glm::mat4& world) const {
    const Transform& t = gameObject()->transform();
    const glm::vec3 worldCenter(world * glm::vec4(center, 1.0f));
    return RaySphere(ray, worldCenter, radius * MaxAbsComponent(t.lossyScale()), maxDistance);
}

// --- capsule ---

namespace {
struct Segment {
    glm::vec3 a, b;
    float radius;
};

Segment CapsuleSegment(const CapsuleCollider& capsule, const glm::mat4& world) {
    const Transform& t = capsule.gameObject()->transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    const int axis = std::clamp(capsule.direction, 0, 2);
    float radialScale = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) radialScale = std::max(radialScale, scale[i]);
    const float radius = capsule.radius * radialScale;
    // When the caps alone use up the height, the line shrinks to a point and the capsule becomes a
    // sphere.
    const float halfLine = std::max(0.0f, capsule.height * 0.5f * scale[axis] - radius);
    glm::vec3 localAxis(0.0f);
    localAxis[axis] = 1.0f;
    const glm::vec3 worldCenter(world * glm::vec4(capsule.center, 1.0f));  // as TransformPoint does
    const glm::vec3 worldAxis = glm::normalize(t.TransformDirection(localAxis));
    return {worldCenter - worldAxis * halfLine, worldCenter + worldAxis * halfLine, radius};
}
}  // namespace

WorldShape CapsuleCollider::ShapeIn(const glm::mat4& world) const {
    const Segment s = CapsuleSegment(*this, world);
    return WorldShape::Capsule(s.a, s.b, s.radius);
}

std::optional<float> CapsuleCollider::RaycastIn(const Ray& ray, float maxDistance, const glm::mat4& world) const {
    const Segment s = CapsuleSegment(*this, world);
    std::optional<float> best;
    auto consider = [&](std::optional<float> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    // The capsule is two spheres joined by a cylinder, so its entry is the nearest entry of the
    // three.
    consider(RaySphere(ray, s.a, s.radius, maxDistance));
    consider(RaySphere(ray, s.b, s.radius, maxDistance));
    // The cylinder between the caps.
    const glm::vec3 axis = s.b - s.a;
    const float length = glm::length(axis);
    if (length > 1e-6f) {
        const glm::vec3 n = axis / length;
        const glm::vec3 m = ray.origin - s.a;
        // Dropping the parts along the axis leaves a ray against a circle; `d` is not unit length,
        // so `a` stays in the formula.
        const glm::vec3 d = ray.direction - n * glm::dot(ray.direction, n);
        const glm::vec3 w = m - n * glm::dot(m, n);
        const float a = glm::dot(d, d);
        const float b = glm::dot(w, d);
        const float c = glm::dot(w, w) - s.radius * s.radius;
        if (a > 1e-8f) {
            const float discriminant = b * b - a * c;
            if (discriminant >= 0.0f) {
                float t = (-b - std::sqrt(discriminant)) / a;
                if (c <= 0.0f) t = 0.0f;  // starts inside the cylinder
                // The formula knows only an endless cylinder; this cuts it off at the cap centres.
                // A start within the radius but beyond an end fails here and is left to the
                // spheres.
                const float along = glm::dot(m + ray.direction * t, n);
                if (t >= 0.0f && t <= maxDistance && along >= 0.0f && along <= length) consider(t);
            }
        }
    }
    return best;
}

}  // namespace engine
