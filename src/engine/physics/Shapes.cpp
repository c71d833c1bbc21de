#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Squared lengths below this are treated as a point (a segment) or as no direction (an axis).
constexpr float kDegenerate = 1e-12f;
// Cross products of box axes shorter than this come from (nearly) parallel edges: such an axis
// separates nothing the face axes do not, and its direction is rounding noise.
constexpr float kParallelAxis = 1e-6f;
// Golden-section steps when minimising the separation over a slide: 0.618^40 of the slide's
// length is below what a float can tell apart.
constexpr int kSlideSearchSteps = 40;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float PointSegmentDistanceSquared(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    const float t = lengthSquared <= kDegenerate ? 0.0f : Clamp01(glm::dot(p - a, ab) / lengthSquared);
    const glm::vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

// Closest points of two segments (after Ericson, Real-Time Collision Detection 5.1.9).
float SegmentSegmentDistanceSquared(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                    const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kDegenerate && e <= kDegenerate) return glm::dot(r, r);
    if (a <= kDegenerate) {
        t = Clamp01(f / e);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kDegenerate) {
            s = Clamp01(-c / a);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            // Parallel segments: any point of the first will do, the second then follows.
            s = denominator > kDegenerate * a * e ? Clamp01((b * f - c * e) / denominator) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = Clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Clamp01((b - c) / a);
            }
        }
    }
    const glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(d, d);
}

glm::vec3 ToBoxSpace(const WorldShape& box, const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

// A point in the box's own space against the box.
float PointBoxDistanceSquared(const glm::vec3& p, const glm::vec3& half) {
    const glm::vec3 d = p - glm::clamp(p, -half, half);
    return glm::dot(d, d);
}

// Whether the segment from p to q (in the box's own space) passes through the box.
bool SegmentCrossesBox(const glm::vec3& p, const glm::vec3& q, const glm::vec3& half) {
    const glm::vec3 d = q - p;
    float tMin = 0.0f;
    float tMax = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) <= kDegenerate) {
            if (p[axis] < -half[axis] || p[axis] > half[axis]) return false;
            continue;
        }
        float t0 = (-half[axis] - p[axis]) / d[axis];
        float t1 = (half[axis] - p[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    return true;
}

// A segment (in the box's own space) against the box. When they do not cross, the closest
// points pair an end of the segment with the box, or the segment with one of the box's edges:
// a closest point inside a face would need the segment parallel to that face, and sliding along
// it reaches an end or an edge at the same distance.
float SegmentBoxDistanceSquared(const glm::vec3& p, const glm::vec3& q, const glm::vec3& half) {
    if (SegmentCrossesBox(p, q, half)) return 0.0f;
    float best = std::min(PointBoxDistanceSquared(p, half), PointBoxDistanceSquared(q, half));
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            glm::vec3 from(0.0f);
            from[u] = corner & 1 ? half[u] : -half[u];
            from[v] = corner & 2 ? half[v] : -half[v];
            glm::vec3 to = from;
            from[axis] = -half[axis];
            to[axis] = half[axis];
            best = std::min(best, SegmentSegmentDistanceSquared(p, q, from, to));
        }
    }
    return best;
}

// How far apart two shapes are (negative or zero: they touch), for every pair but two boxes.
float Separation(const WorldShape& x, const WorldShape& y) {
    using Kind = WorldShape::Kind;
    if (x.kind == Kind::Box) return Separation(y, x);
    float distanceSquared = 0.0f;
    if (y.kind == Kind::Box) {
        const glm::vec3 p = ToBoxSpace(y, x.a);
        distanceSquared = x.kind == Kind::Sphere ? PointBoxDistanceSquared(p, y.half)
                                                 : SegmentBoxDistanceSquared(p, ToBoxSpace(y, x.b), y.half);
    } else if (x.kind == Kind::Sphere && y.kind == Kind::Sphere) {
        const glm::vec3 d = x.a - y.a;
        distanceSquared = glm::dot(d, d);
    } else if (x.kind == Kind::Sphere) {
        distanceSquared = PointSegmentDistanceSquared(x.a, y.a, y.b);
    } else if (y.kind == Kind::Sphere) {
        distanceSquared = PointSegmentDistanceSquared(y.a, x.a, x.b);
    } else {
        distanceSquared = SegmentSegmentDistanceSquared(x.a, x.b, y.a, y.b);
    }
    return std::sqrt(distanceSquared) - x.radius - y.radius;
}

float SeparationAt(const WorldShape& moving, const WorldShape& still, float z) {
    return Separation(moving.Translated({0.0f, 0.0f, z}), still);
}

// Separating axes of two oriented boxes, the first sliding along z over [lo, hi]. On every axis
// the offsets at which the projections overlap form an interval; the boxes touch at the offsets
// that lie in all of them.
bool BoxesTouchAlongZ(const WorldShape& first, const WorldShape& second, float lo, float hi) {
    const glm::vec3 d = first.center - second.center;
    auto overlapsOn = [&](const glm::vec3& axis) {
        const float lengthSquared = glm::dot(axis, axis);
        if (lengthSquared < kParallelAxis) return true;
        float reach = kContactSlop * std::sqrt(lengthSquared);
        for (int i = 0; i < 3; ++i) {
            reach += first.half[i] * std::fabs(glm::dot(first.axes[i], axis));
            reach += second.half[i] * std::fabs(glm::dot(second.axes[i], axis));
        }
        const float gap = glm::dot(d, axis);
        const float drift = axis.z;  // how the gap changes per metre of slide
        if (lo == hi || std::fabs(drift) <= kDegenerate) return std::fabs(gap + drift * lo) <= reach;
        float enter = (-reach - gap) / drift;
        float leave = (reach - gap) / drift;
        if (enter > leave) std::swap(enter, leave);
        lo = std::max(lo, enter);
        hi = std::min(hi, leave);
        return lo <= hi;
    };
    for (int i = 0; i < 3; ++i)
        if (!overlapsOn(first.axes[i]) || !overlapsOn(second.axes[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!overlapsOn(glm::cross(first.axes[i], second.axes[j]))) return false;
    return true;
}

// Whether the shape, wherever it stands in the slide, stays outside the box: the corners of its
// core at both ends of the slide, grown by its radius, seen in the box's own space, all lie
// beyond one of the box's faces. A cheap answer for the common case of a runner passing over
// the ground or beside an obstacle.
bool SlideMissesBox(const WorldShape& moving, const WorldShape& box, float lo, float hi) {
    glm::vec3 min(std::numeric_limits<float>::max());
    glm::vec3 max(std::numeric_limits<float>::lowest());
    auto include = [&](const glm::vec3& world) {
        for (const float z : {lo, hi}) {
            const glm::vec3 p = ToBoxSpace(box, world + glm::vec3(0.0f, 0.0f, z));
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    };
    if (moving.kind == WorldShape::Kind::Box) {
        for (int corner = 0; corner < 8; ++corner) {
            glm::vec3 p = moving.center;
            for (int i = 0; i < 3; ++i) p += moving.axes[i] * (corner & (1 << i) ? moving.half[i] : -moving.half[i]);
            include(p);
        }
    } else {
        include(moving.a);
        include(moving.b);
    }
    const glm::vec3 grow(moving.radius + kContactSlop);
    min -= grow;
    max += grow;
    for (int i = 0; i < 3; ++i)
        if (max[i] < -box.half[i] || min[i] > box.half[i]) return true;
    return false;
}

// The separation of two convex shapes is a convex function of the slide offset, and it changes
// by at most one metre per metre of slide: golden-section search finds its least value.
bool TouchAlongZ(const WorldShape& moving, const WorldShape& still, float lo, float hi) {
    if (still.kind == WorldShape::Kind::Box && SlideMissesBox(moving, still, lo, hi)) return false;
    if (moving.kind == WorldShape::Kind::Box && SlideMissesBox(still, moving, -hi, -lo)) return false;
    const float atLo = SeparationAt(moving, still, lo);
    if (atLo <= kContactSlop) return true;
    if (lo == hi) return false;
    // A sliding sphere sweeps a capsule, exactly.
    if (moving.kind == WorldShape::Kind::Sphere) {
        const glm::vec3 start = moving.a + glm::vec3(0.0f, 0.0f, lo);
        const glm::vec3 end = moving.a + glm::vec3(0.0f, 0.0f, hi);
        return Separation(WorldShape::Capsule(start, end, moving.radius), still) <= kContactSlop;
    }
    if (still.kind == WorldShape::Kind::Sphere) return TouchAlongZ(still, moving, -hi, -lo);
    const float atHi = SeparationAt(moving, still, hi);
    if (atHi <= kContactSlop) return true;
    const float length = hi - lo;
    if (atLo - length > kContactSlop || atHi - length > kContactSlop) return false;

    constexpr float kGolden = 0.618034f;
    float x1 = hi - kGolden * (hi - lo);
    float x2 = lo + kGolden * (hi - lo);
    float f1 = SeparationAt(moving, still, x1);
    float f2 = SeparationAt(moving, still, x2);
    for (int step = 0; step < kSlideSearchSteps; ++step) {
        if (f1 <= kContactSlop || f2 <= kContactSlop) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = SeparationAt(moving, still, x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = SeparationAt(moving, still, x2);
        }
    }
    return f1 <= kContactSlop || f2 <= kContactSlop;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

WorldShape WorldShape::Box(const glm::vec3& center, const glm::vec3 (&axes)[3], const glm::vec3& half) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    for (int i = 0; i < 3; ++i) s.axes[i] = axes[i];
    s.half = glm::abs(half);
    return s;
}

WorldShape WorldShape::AxisAlignedBox(const Bounds& bounds) {
    const glm::vec3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    return Box(bounds.center(), axes, bounds.size() * 0.5f);
}

WorldShape WorldShape::Sphere(const glm::vec3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = s.a = s.b = center;
    s.radius = std::fabs(radius);
    return s;
}

WorldShape WorldShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    return s;
}

Bounds WorldShape::bounds() const {
    if (kind == Kind::Box) {
        glm::vec3 extent(0.0f);
        for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * half[i];
        return {center - extent, center + extent};
    }
    return {glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius)};
}

WorldShape WorldShape::Translated(const glm::vec3& offset) const {
    WorldShape s = *this;
    s.center += offset;
    s.a += offset;
    s.b += offset;
    return s;
}

bool WorldShape::finite() const {
    return Finite(center) && Finite(axes[0]) && Finite(axes[1]) && Finite(axes[2]) && Finite(half) && Finite(a) &&
           Finite(b) && std::isfinite(radius);
}

bool Overlap(const WorldShape& first, const WorldShape& second) { return OverlapAlongZ(first, second, 0.0f, 0.0f); }

bool OverlapAlongZ(const WorldShape& first, const WorldShape& second, float zFrom, float zTo) {
    const float lo = std::min(zFrom, zTo);
    const float hi = std::max(zFrom, zTo);
    if (first.kind == WorldShape::Kind::Box && second.kind == WorldShape::Kind::Box)
        return BoxesTouchAlongZ(first, second, lo, hi);
    return TouchAlongZ(first, second, lo, hi);
}

}  // namespace engine
