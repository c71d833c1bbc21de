/*
 * Runs the camera frame by frame and checks where it is and which way it faces. MakeCamera builds
 * the object and fills in the component before a frame has run, Frames moves the clock on, and
 * Position reads the result through the shared object pointer, so MakeCamera has to come first.
 * One test predicts the random path by drawing the same numbers from the same seed beforehand; the
 * other checks that a zero range keeps the camera still even with degenerate settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "game/presentation/FloatingCamera.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using rampion::FloatingCamera;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool IsFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Quarter-second frames: the smooth-step samples are exact.
class FloatingCameraTest : public testing_support::EngineTest {
protected:
    FloatingCameraTest() : EngineTest(0.25f) {}

    // The fields are set after AddComponent, so the tests depend on the component not using them
    // before its first frame. Each call overwrites object, so a caller that builds several cameras
    // destroys the earlier one itself.
    FloatingCamera* MakeCamera(glm::vec3 position, glm::vec3 distance, float duration, GameObject* target) {
        object = GameObject::Create("Menu Camera");
        object->transform().localPosition = position;
        auto* floating = object->AddComponent<FloatingCamera>();
        floating->distance = distance;
        floating->duration = duration;
        floating->lookAtTarget = target;
        return floating;
    }

    glm::vec3 Position() const { return object->transform().position(); }

    GameObject* object = nullptr;
};

TEST_F(FloatingCameraTest, EachMovementEasesToARandomPointAroundTheStartAndFacesTheTarget) {
    auto* hero = GameObject::Create("Hero");
    hero->transform().localPosition = {0.0f, 1.0f, 8.0f};
    const glm::vec3 origin{1.0f, 2.0f, 3.0f};
    // A different range on each axis, so offsets drawn in another order or scaled by the wrong
    // axis give a wrong position.
    const glm::vec3 distance{1.0f, 2.0f, 4.0f};

    // The engine's random source, drawn x, y, z for each movement.
    engine::Random::InitState(77);
    std::vector<glm::vec3> offsets;
    for (int i = 0; i < 2; ++i) {
        const float x = engine::Random::Range(-distance.x, distance.x);
        const float y = engine::Random::Range(-distance.y, distance.y);
        const float z = engine::Random::Range(-distance.z, distance.z);
        offsets.push_back({x, y, z});
    }
    // Back to the same seed, so the component draws the six numbers just recorded. An extra draw
    // before the second movement would shift them.
    engine::Random::InitState(77);

    FloatingCamera* floating = MakeCamera(origin, distance, 1.0f, hero);
    const glm::vec3 first = origin + offsets[0];
    // Offsets count from the origin, not from where the last movement ended, so the range does not
    // wander off with the camera.
    const glm::vec3 second = origin + offsets[1];
    // Smooth step at a quarter, half, three quarters and all of a movement.
    const struct {
        // The weights below are 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625.
        glm::vec3 position;
        const char* what;
    } frames[] = {
        {origin + (first - origin) * 0.15625f, "0.25 s into the first movement"},
        {origin + (first - origin) * 0.5f, "0.5 s"},
        {origin + (first - origin) * 0.84375f, "0.75 s"},
        {first, "1 s: arrived"},
        {first, "1.25 s: the next movement starts after this frame's step"},
        {first + (second - first) * 0.15625f, "0.25 s into the second movement"},
    };
    for (const auto& frame : frames) {
        Frames(1);
        SCOPED_TRACE(frame.what);
        ExpectNear(Position(), frame.position);
        const glm::vec3 facing = object->transform().forward();
        // The direction is measured from the position after this frame's step, so the camera has
        // to turn after it has moved.
        ExpectNear(facing, glm::normalize(hero->transform().position() - Position()), 1e-4f);
    }
    EXPECT_EQ(floating->originalPosition, origin);
    EXPECT_EQ(floating->oldPosition, first);
    // The second movement began in the frame at 1.25 s and lasts 1 s.
    EXPECT_FLOAT_EQ(floating->nextMovementTime, 2.25f);
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(offsets[0][axis]), distance[axis]);
}

// Without distance there is nowhere to drift to, whatever else the scene got wrong: no duration,
// a paused clock, a target to face standing right on the camera.
TEST_F(FloatingCameraTest, ZeroDistanceStaysAtTheStartPosition) {
    const glm::vec3 origin{-2.0f, 3.5f, 7.0f};
    struct Case {
        const char* what;
        float duration;
        float timeScale;
        glm::vec3 targetPosition;
    };
    for (const Case& c : {Case{"drifting each second", 1.0f, 1.0f, {0.0f, 0.0f, 20.0f}},
                          Case{"no duration, paused, facing itself", 0.0f, 0.0f, origin}}) {
        SCOPED_TRACE(c.what);
        auto* target = GameObject::Create("Target");
        target->transform().localPosition = c.targetPosition;
        engine::Time::SetTimeScale(c.timeScale);
        MakeCamera(origin, glm::vec3(0.0f), c.duration, target);
        const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
        // With the target on the camera the direction has no length, and normalizing it would give
        // NaN. The second case expects this rotation to survive unchanged.
        object->transform().SetRotation(turned);
        for (int k = 0; k < 12; ++k) {
            Frames(1);
            EXPECT_EQ(Position(), origin) << "frame " << k;
            ASSERT_TRUE(IsFinite(object->transform().rotation()));
        }
        if (c.targetPosition == origin) {
            EXPECT_EQ(object->transform().rotation(), turned);
        }
        // The time scale belongs to the engine, not to the camera, so it is put back before the
        // next case. The frame after the Destroy calls lets both objects go.
        engine::Time::SetTimeScale(1.0f);
        engine::Destroy(object);
        engine::Destroy(target);
        Frames(1);
    }
}

}  // namespace
