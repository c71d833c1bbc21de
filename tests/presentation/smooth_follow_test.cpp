#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/Engine.h"
#include "game/presentation/SmoothFollow.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using rampion::SmoothFollow;

namespace {

constexpr float kStep = 0.1f;

glm::quat Heading(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

class SmoothFollowTest : public testing_support::EngineTest {
protected:
    SmoothFollowTest() : EngineTest(kStep) {
        runner = GameObject::Create("Runner");
        cameraObject = GameObject::Create("Camera");
    }

    // The camera 10 m behind the runner's origin at `heading` degrees, on the ground, facing +z
    // turned by that heading.
    SmoothFollow* Follow(float heading) {
        const float r = glm::radians(heading);
        cameraObject->transform().localPosition = glm::vec3(-10.0f * std::sin(r), 0.0f, -10.0f * std::cos(r));
        cameraObject->transform().localRotation = Heading(heading);
        auto* follow = cameraObject->AddComponent<SmoothFollow>();
        follow->target = runner;
        return follow;
    }

    // Where the camera should be: `distance` behind the runner at `heading`, at `height`.
    glm::vec3 Behind(float heading, float height, float distance = 10.0f) const {
        const float r = glm::radians(heading);
        const glm::vec3 p = runner->transform().position();
        return {p.x - distance * std::sin(r), height, p.z - distance * std::cos(r)};
    }

    void ExpectCamera(float heading, float height) const {
        const glm::vec3 at = cameraObject->transform().position();
        const glm::vec3 expected = Behind(heading, height);
        EXPECT_NEAR(at.x, expected.x, 1e-3f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        EXPECT_NEAR(at.z, expected.z, 1e-3f);
        const glm::vec3 toRunner = glm::normalize(runner->transform().position() - at);
        const glm::vec3 facing = cameraObject->transform().forward();
        EXPECT_NEAR(glm::dot(facing, toRunner), 1.0f, 1e-5f);
    }

    GameObject* runner = nullptr;
    GameObject* cameraObject = nullptr;
};

TEST_F(SmoothFollowTest, HeadingAndHeightCatchUpByTheirDampingPerSecond) {
    runner->transform().localRotation = Heading(90.0f);
    SmoothFollow* follow = Follow(0.0f);
    // Per 0.1 s frame the heading closes 30% of its gap, the height 20% of its gap to 5 m.
    const struct {
        float heading, height;
    } frames[] = {{27.0f, 1.0f}, {45.9f, 1.8f}, {59.13f, 2.44f}};
    for (const auto& frame : frames) {
        Frames(1);
        SCOPED_TRACE("heading " + std::to_string(frame.heading));
        ExpectCamera(frame.heading, frame.height);
    }
    // The runner climbs: the wanted height climbs with it.
    runner->transform().localPosition.y = 3.0f;
    Frames(1);
    ExpectCamera(59.13f + (90.0f - 59.13f) * 0.3f, 2.44f + (8.0f - 2.44f) * 0.2f);
    EXPECT_FLOAT_EQ(follow->distance, 10.0f);
}

TEST_F(SmoothFollowTest, TurnsTheShorterWayRoundAndNeverPastTheTarget) {
    const struct {
        float from, to, rotationDamping, heightDamping, heading, height;
    } cases[] = {
        {350.0f, 10.0f, 3.0f, 2.0f, 356.0f, 1.0f},  // through north, not back round
        {10.0f, 350.0f, 3.0f, 2.0f, 4.0f, 1.0f},
        {0.0f, 90.0f, 30.0f, 20.0f, 90.0f, 5.0f},  // factors above 1 stop at the target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        runner->transform().localRotation = Heading(c.to);
        SmoothFollow* follow = Follow(c.from);
        follow->rotationDamping = c.rotationDamping;
        follow->heightDamping = c.heightDamping;
        Frames(1);
        ExpectCamera(c.heading, c.height);
        engine::Destroy(follow);
        Frames(1);
    }
}

TEST_F(SmoothFollowTest, WithoutATargetTheCameraIsLeftAlone) {
    SmoothFollow* follow = Follow(30.0f);
    follow->target = nullptr;
    const glm::vec3 before = cameraObject->transform().position();
    Frames(3);
    EXPECT_EQ(cameraObject->transform().position(), before);

    // A target that goes away counts as none (it goes at the end of the frame it was destroyed in).
    follow->target = runner;
    engine::Destroy(runner);
    Frames(1);
    const glm::vec3 last = cameraObject->transform().position();
    EXPECT_NE(last, before);
    Frames(3);
    EXPECT_EQ(cameraObject->transform().position(), last);
}

}  // namespace
