#pragma once
// The world-space shapes of colliders and the exact tests between them.
//
// Every shape is a convex core grown by a radius: a box is an oriented box with no radius, a
// sphere a point with one, a capsule a segment with one. Two shapes touch when their cores are
// no farther apart than the sum of their radii (boxes against boxes: when no separating axis
// exists). Shapes closer than `kContactSlop` touch as well, so that a box placed on a surface by
// computation rests on it instead of floating a rounding error above it.
//
// The track moves towards the runner at 25 meters per second and more, so a thin obstacle can
// pass a runner completely between two frames. `OverlapAlongZ` therefore asks whether the shapes
// touch anywhere while the first one slides along z over a range of offsets.
#include <glm/glm.hpp>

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

inline constexpr float kContactSlop = 1e-3f;

struct WorldShape {
    enum class Kind { Box, Sphere, Capsule };

    Kind kind = Kind::Sphere;
    // Box: its centre, unit axes and half extents along them.
    glm::vec3 center{0.0f};
    glm::vec3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    glm::vec3 half{0.0f};
    // Sphere: `a` is its centre. Capsule: the segment from `a` to `b` between the caps' centres.
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;

    static WorldShape Box(const glm::vec3& center, const glm::vec3 (&axes)[3], const glm::vec3& half);
    static WorldShape AxisAlignedBox(const Bounds& bounds);
    static WorldShape Sphere(const glm::vec3& center, float radius);
    static WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);

    Bounds bounds() const;
    // The point whose motion along z stands for the shape's motion.
    glm::vec3 reference() const { return kind == Kind::Box ? center : (a + b) * 0.5f; }
    WorldShape Translated(const glm::vec3& offset) const;
    // No infinite or NaN value anywhere (a collapsed scale or bad scene data can make them).
    bool finite() const;
};

// True when the shapes touch.
bool Overlap(const WorldShape& first, const WorldShape& second);
// True when `first`, moved along z by some offset in [zFrom, zTo] (either order), touches `second`.
bool OverlapAlongZ(const WorldShape& first, const WorldShape& second, float zFrom, float zTo);

}  // namespace engine
