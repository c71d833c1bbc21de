// The exact shape tests behind trigger contacts, without an engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Shapes.h"

namespace {

using engine::WorldShape;

// `size` is the full edge length, while WorldShape::Box is given half extents, so a 1 m cube
// passes 0.5 on each axis. The default quaternion has w = 1 and no vector part, which leaves the
// box unturned.
WorldShape Box(glm::vec3 center, glm::vec3 size, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    const glm::mat3 m = glm::mat3_cast(rotation);
    const glm::vec3 axes[3] = {m[0], m[1], m[2]};
    return WorldShape::Box(center, axes, size * 0.5f);
}
glm::quat Turn(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }
const glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

struct PairCase {
    std::string what;
    WorldShape first, second;
    bool touch;
};

// The table sets near misses beside slight overlaps, so a check that is a little too generous or
// too strict fails. In some pairs the bounding boxes overlap and the shapes do not: the slab
// turned by 30 degrees reaches y = 1.04 and the capsule beside it starts at 0.5, yet the capsule's
// end is 0.566 from the slab's face with a radius of 0.5.
TEST(PhysicsShapes, EveryPairOfKindsTestsTheRealShapes) {
    // A unit box turned by 45 degrees reaches 0.707 along x, so the two crossed edges meet when
    // the centres are 2r = 1.414 apart: 1.5 is clear, 2r - 0.01 overlaps. The capsule cases use
    // 0.3r in both y and z, which puts the segment 0.3 from the box edge, between the radii 0.29
    // and 0.31.
    const float r = std::sqrt(0.5f);  // half the diagonal of a unit square
    const std::vector<PairCase> cases = {
        // Boxes: faces, a corner the bounding boxes overlap but the shapes do not, and a pair only
        // an edge-by-edge axis separates (every face axis overlaps).
        {"faces flush", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
        {"faces 1 cm apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.01f, 0, 0}, {1, 1, 1}), false},
        {"turned corner beside a box", Box({0, 0, 0}, {1, 1, 1}, Turn(45, kZ)), Box({0.95f, 0.95f, 0}, {1, 1, 1}),
         false},
        {"turned corner into a box", Box({0, 0, 0}, {1, 1, 1}, Turn(45, kZ)), Box({0.95f, 0.2f, 0}, {1, 1, 1}),
         true},
        {"crossed edges apart", Box({0, 0, 0}, {1, 1, 1}, Turn(45, kZ)), Box({1.5f, 0, 0}, {1, 1, 1}, Turn(45, kY)),
         false},
        {"crossed edges meeting", Box({0, 0, 0}, {1, 1, 1}, Turn(45, kZ)),
         Box({2 * r - 0.01f, 0, 0}, {1, 1, 1}, Turn(45, kY)), true},
        // Spheres.
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 0.5f), WorldShape::Sphere({1.01f, 0, 0}, 0.5f), false},
        {"spheres meeting", WorldShape::Sphere({0, 0, 0}, 0.5f), WorldShape::Sphere({0.99f, 0, 0}, 0.5f), true},
        {"sphere inside a turned box's bounds only", Box({0, 0, 0}, {1, 1, 1}, Turn(45, kZ)),
         WorldShape::Sphere({0.7f, 0.7f, 0}, 0.25f), false},
        {"sphere on a turned box's face", Box({0, 0, 0}, {1, 1, 1}, Turn(45, kZ)),
         WorldShape::Sphere({0.5f, 0.5f, 0}, 0.25f), true},
        {"sphere beside a capsule's side", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         WorldShape::Sphere({0.81f, 0.3f, 0}, 0.3f), false},
        {"sphere on a capsule's cap", WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         WorldShape::Sphere({0, 1.79f, 0}, 0.3f), true},
        // Capsules: skew segments, and a segment that passes an edge of a box (its ends are far).
        {"skew capsules apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.4f),
         WorldShape::Capsule({0, 0.81f, -2}, {0, 0.81f, 2}, 0.4f), false},
        {"skew capsules meeting", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.4f),
         WorldShape::Capsule({0, 0.79f, -2}, {0, 0.79f, 2}, 0.4f), true},
        {"capsule over a box edge", Box({0, 0, 0}, {1, 1, 1}),
         WorldShape::Capsule({-3, 0.5f + 0.3f * r, 0.5f + 0.3f * r}, {3, 0.5f + 0.3f * r, 0.5f + 0.3f * r}, 0.29f),
         false},
        {"capsule grazing a box edge", Box({0, 0, 0}, {1, 1, 1}),
         WorldShape::Capsule({-3, 0.5f + 0.3f * r, 0.5f + 0.3f * r}, {3, 0.5f + 0.3f * r, 0.5f + 0.3f * r}, 0.31f),
         true},
        {"thin capsule through a box", Box({0, 0, 0}, {1, 1, 1}), WorldShape::Capsule({-3, 0.1f, 0}, {3, 0.2f, 0}, 0),
         true},
        {"capsule beside a turned slab", Box({0, 0, 0}, {4, 0.1f, 4}, Turn(30, kX)),
         WorldShape::Capsule({0, 1.0f, -0.5f}, {0, 2.0f, -0.5f}, 0.5f), false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(engine::Overlap(c.first, c.second), c.touch) << c.what;
        EXPECT_EQ(engine::Overlap(c.second, c.first), c.touch) << c.what << " (swapped)";
    }
}

TEST(PhysicsShapes, ASlideAlongZFindsShapesThatCrossBetweenItsEnds) {
    // The runner spans y 0 to 2 and z -0.5 to 0.5, caps included. A hurdle placed at z = 3 with
    // offsets from -6 to 0 travels from -3 to 3, clear at both ends, so just the path between them
    // can find the touch. From -2 to 0 it stays between 1 and 3.
    const WorldShape runner = WorldShape::Capsule({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f);
    const WorldShape hurdle = Box({0, 0.5f, 0}, {3, 1, 0.1f});
    const WorldShape plank = Box({0, 1, 0}, {3, 2, 0.1f});
    // `from` and `to` are z offsets added to where `moving` already stands, not world positions,
    // and may run either way. The grazing coin is 1.0005 m away with radii that add up to 1.0, so
    // the slide must allow half a millimetre of slack, but not the 1 cm of the case after it.
    struct SlideCase {
        std::string what;
        WorldShape moving, still;
        float from, to;
        bool touch;
    };
    const std::vector<SlideCase> cases = {
        {"hurdle through the runner", hurdle.Translated({0, 0, 3}), runner, -6, 0, true},
        {"hurdle before the runner", hurdle.Translated({0, 0, 3}), runner, -2, 0, false},
        {"hurdle in the next lane", hurdle.Translated({4, 0, 3}), runner, -6, 0, false},
        {"plank through a box", plank.Translated({0, 0, 3}), Box({1, 1, 0}, {0.5f, 0.5f, 0.05f}), 0, -6, true},
        {"plank past a box", plank.Translated({0, 0, 3}), Box({2.3f, 1, 0}, {0.5f, 0.5f, 0.05f}), 0, -6, false},
        {"turned plank through a box", Box({0, 1, 3}, {3, 2, 0.1f}, Turn(30, kY)),
         Box({0, 1, 0}, {0.2f, 0.2f, 0.05f}), -6, 0, true},
        {"coin past the runner's shoulder, grazing", WorldShape::Sphere({1.0f + 0.0005f, 1, 4}, 0.5f), runner, -8,
         0, true},
        {"coin past the runner's shoulder, 1 cm off", WorldShape::Sphere({1.01f, 1, 4}, 0.5f), runner, -8, 0, false},
        {"coin through the magnet", WorldShape::Sphere({0, 1, 6}, 0.5f), WorldShape::Sphere({0, 1, 0}, 3.0f), -12, 0,
         true},
    };
    for (const SlideCase& c : cases) {
        EXPECT_EQ(engine::OverlapAlongZ(c.moving, c.still, c.from, c.to), c.touch) << c.what;
        // Sliding the other one the opposite way is the same motion.
        EXPECT_EQ(engine::OverlapAlongZ(c.still, c.moving, -c.from, -c.to), c.touch) << c.what << " (other way)";
    }
}

// A small seeded source, the same on every platform.
class Draws {
public:
    // The seed must not be zero: shifts and xors keep a zero state at zero, and each draw would
    // then return `from`.
    explicit Draws(uint32_t seed) : state_(seed) {}
    // A 32-bit xorshift step. The top 24 bits fit a float exactly, so dividing them by 2^24 gives
    // a fraction from 0 up to but not including 1: a state of 0x80000000 gives 0.5, the middle of
    // the range.
    float Uniform(float from, float to) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return from + (to - from) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    glm::vec3 Point(float reach) { return {Uniform(-reach, reach), Uniform(-reach, reach), Uniform(-reach, reach)}; }
    // `kind` falls between 0 and 3, so boxes, spheres and capsules are about equally likely. Sizes
    // and radii start at 0.05, which keeps flat boxes and zero radii out of the random tests.
    WorldShape Shape() {
        const float kind = Uniform(0, 3);
        const glm::vec3 center = Point(2.0f);
        if (kind < 1) {
            const glm::quat turn =
                glm::normalize(glm::quat(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
            return Box(center, {Uniform(0.05f, 2), Uniform(0.05f, 2), Uniform(0.05f, 2)}, turn);
        }
        if (kind < 2) return WorldShape::Sphere(center, Uniform(0.05f, 1));
        const glm::vec3 half = Point(1.0f);
        return WorldShape::Capsule(center - half, center + half, Uniform(0.05f, 1));
    }

private:
    uint32_t state_;
};

WorldShape Grown(WorldShape shape, float by) {
    if (shape.kind == WorldShape::Kind::Box)
        shape.half += glm::vec3(by);  // holds every point within `by` of the box
    else
        shape.radius += by;
    return shape;
}

// The slide agrees with fine steps along it: a step that touches means the slide touches, and a
// slide that touches has a step that touches once the shape is grown by half a step.
TEST(PhysicsShapes, ASlideAgreesWithFineStepsAlongIt) {
    Draws draws(20240611u);
    constexpr int kSteps = 200;
    int touching = 0;
    for (int pair = 0; pair < 300; ++pair) {
        const WorldShape moving = draws.Shape();
        const WorldShape still = draws.Shape();
        const float from = draws.Uniform(-6, 6);
        const float to = draws.Uniform(-6, 6);
        // At most 12 / 200 = 0.06 m. No place on the slide is farther than half a step from a
        // sampled one, so growing the shape by that half turns a touch between samples into a
        // touch at a sample. The extra 1e-4 leaves room for rounding.
        const float step = std::fabs(to - from) / kSteps;
        bool stepTouches = false;
        bool grownStepTouches = false;
        for (int k = 0; k <= kSteps; ++k) {
            const float z = from + (to - from) * static_cast<float>(k) / kSteps;
            const WorldShape placed = moving.Translated({0, 0, z});
            stepTouches = stepTouches || engine::Overlap(placed, still);
            grownStepTouches = grownStepTouches || engine::Overlap(Grown(placed, step * 0.5f + 1e-4f), still);
        }
        const bool slideTouches = engine::OverlapAlongZ(moving, still, from, to);
        // Two one-way checks instead of an equality, because a slide may rightly touch between two
        // steps where no ungrown step does.
        if (stepTouches) {
            EXPECT_TRUE(slideTouches) << "pair " << pair;
        }
        if (slideTouches) {
            EXPECT_TRUE(grownStepTouches) << "pair " << pair;
        }
        touching += slideTouches ? 1 : 0;
    }
    // The draws give both answers often enough to mean something.
    EXPECT_GT(touching, 50);
    EXPECT_LT(touching, 250);
}

// Points inside both shapes prove they touch; no pair with such a point may be called apart.
TEST(PhysicsShapes, ShapesThatShareAPointAlwaysTouch) {
    // A point test that does not call Overlap, so it can contradict it. Spheres share the capsule
    // branch; a segment of zero length takes t = 0, which avoids a division by zero and measures
    // from s.a.
    auto inside = [](const WorldShape& s, const glm::vec3& p) {
        if (s.kind == WorldShape::Kind::Box) {
            const glm::vec3 d = p - s.center;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(glm::dot(d, s.axes[i])) > s.half[i]) return false;
            return true;
        }
        const glm::vec3 ab = s.b - s.a;
        const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - s.a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (s.a + ab * t)) <= s.radius;
    };
    Draws draws(7u);
    int shared = 0;
    for (int pair = 0; pair < 400; ++pair) {
        const WorldShape first = draws.Shape();
        const WorldShape second = draws.Shape();
        // Samples where both bounding boxes overlap.
        const engine::Bounds a = first.bounds(), b = second.bounds();
        // From lo to hi is the common part of the two bounding boxes, the one place a shared point
        // can be. If lo exceeds hi on some axis there is no such part, and the loop condition
        // skips the sampling.
        const glm::vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
        bool sharePoint = false;
        for (int sample = 0; sample < 400 && !sharePoint && glm::all(glm::lessThanEqual(lo, hi)); ++sample) {
            const glm::vec3 p{draws.Uniform(lo.x, hi.x), draws.Uniform(lo.y, hi.y), draws.Uniform(lo.z, hi.z)};
            sharePoint = inside(first, p) && inside(second, p);
        }
        // Finding no point proves nothing, since a thin overlap can slip between the samples, so
        // such pairs are left unjudged.
        if (sharePoint) {
            ++shared;
            EXPECT_TRUE(engine::Overlap(first, second)) << "pair " << pair;
            EXPECT_TRUE(engine::Overlap(second, first)) << "pair " << pair;
        }
    }
    EXPECT_GT(shared, 40);
}

// Turned by 45 degrees about y, a cube of side 2 reaches the root of 2 in x and z instead of 1,
// while y keeps its reach: 2 + 1 = 3.
TEST(PhysicsShapes, BoundsOfTurnedBoxesAndCapsules) {
    const engine::Bounds box = Box({1, 2, 3}, {2, 2, 2}, Turn(45, kY)).bounds();
    EXPECT_NEAR(box.min.x, 1 - std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(box.max.z, 3 + std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(box.max.y, 3, 1e-5f);
    const engine::Bounds capsule = WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f).bounds();
    // Sums such as 2 + 0.5 are exact in binary, so plain equality works here, while the turned box
    // needs a tolerance.
    EXPECT_EQ(capsule.min, glm::vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(capsule.max, glm::vec3(0.5f, 2.5f, 0.5f));
}

}  // namespace
