/*
 * Checks how keyed curves are sampled and how an animator writes the sampled values to a scene.
 * The first tests read a clip's tracks directly at given times, with no animator or engine
 * involved. The later ones put clips into controller states, advance an animator by hand and read
 * the results from transforms, a child found by path, and a value bound by name. The times and end
 * values are picked so that each expected pose can be worked out by hand from the step lengths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerBuilder.h"
#include "engine/anim/PropertyClip.h"
#include "support/EngineFixture.h"

using engine::Animator;
using engine::AnimatorControllerBuilder;
using engine::GameObject;
using engine::Interpolation;
using engine::PropertyClip;
using testing_support::EngineTest;

namespace {

constexpr float kTolerance = 1e-4f;

// A time before the first key gives the first value and a time after the last key gives the last
// value. Smooth eases as 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10 gives
// 1.5625, where Linear gives 2.5. Step keeps the earlier key until the next key's time is reached,
// so 0.99 still reads 0 and 1.0 reads 10.
TEST(PropertyClipTest, CurvesInterpolateBetweenKeysAndHoldBeyondThem) {
    struct Case {
        Interpolation interpolation;
        float time;
        float expected;
    };
    // Keys given out of order: 10 at 1 s, 0 at 0 s, 10 at 2 s.
    const std::vector<Case> cases = {
        {Interpolation::Linear, -1.0f, 0.0f}, {Interpolation::Linear, 0.25f, 2.5f}, {Interpolation::Linear, 1.5f, 10.0f},
        {Interpolation::Linear, 9.0f, 10.0f}, {Interpolation::Step, 0.99f, 0.0f},   {Interpolation::Step, 1.0f, 10.0f},
        {Interpolation::Smooth, 0.25f, 1.5625f}, {Interpolation::Smooth, 0.5f, 5.0f},
    };
    for (const Case& c : cases) {
        PropertyClip clip;
        clip.Position({{1.0f, {10, 0, 0}}, {0.0f, {0, 0, 0}}, {2.0f, {10, 0, 0}}}, c.interpolation);
        ASSERT_EQ(clip.tracks().size(), 1u);
        EXPECT_NEAR(clip.tracks()[0].Sample(c.time).x, c.expected, kTolerance)
            << static_cast<int>(c.interpolation) << " at " << c.time;
        // The length is the time of the latest key, whatever the interpolation.
        EXPECT_FLOAT_EQ(clip.length(), 2.0f);
    }
}

TEST(PropertyClipTest, RotationsTakeTheShorterArc) {
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    PropertyClip clip;
    // The same end orientation written with the opposite sign: still a 45 degree turn halfway.
    clip.Rotation({{0.0f, glm::quat(1, 0, 0, 0)}, {1.0f, -turned}});
    // Going from the identity straight to the negated quaternion would turn through 270 degrees
    // and read 135 halfway. The sign has to be matched before blending to get 45.
    const glm::quat half = engine::TrackValueToQuat(clip.tracks()[0].Sample(0.5f));
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-2f);
    // The absolute value is needed because a quaternion and its negation are the same orientation.
    // The angle alone would not show a wrong axis; this does.
    EXPECT_NEAR(std::abs(glm::dot(half, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)))), 1.0f, kTolerance);
}

class AnimatorClipTest : public EngineTest {
protected:
    engine::LogCapture log;
};

TEST_F(AnimatorClipTest, AStatesClipMovesTheObjectItsChildrenAndBoundValues) {
    auto slideIn = std::make_shared<PropertyClip>();
    slideIn->Position({{0.0f, {0, -600, 0}}, {0.5f, {0, 0, 0}}});
    slideIn->EulerAngles({{0.0f, {0, 0, 0}}, {0.5f, {0, 0, 90}}});
    // The last argument is a path of child names below the animator's object. Without it a track
    // drives that object itself.
    slideIn->Scale({{0.0f, {0, 0, 0}}, {0.5f, {2, 2, 2}}}, Interpolation::Linear, "Frame/Icon");
    slideIn->Vec4("Color", {{0.0f, {1, 1, 1, 0}}, {0.5f, {1, 1, 1, 1}}});
    AnimatorControllerBuilder b("Panel");
    // No Loop() here, so the state plays once and then holds its end.
    b.AddState("Showing").Length(0.5f).Clip(slideIn);

    GameObject* panel = GameObject::Create("Panel");
    GameObject* icon = GameObject::Create("Icon", GameObject::Create("Frame", panel));
    auto* animator = panel->AddComponent<Animator>(b.Build());
    glm::vec4 colour(0.0f);
    animator->BindVec4("Color", [&](const glm::vec4& c) { colour = c; });

    // Halfway through the 0.5 s clip: y is -600 / 2 = -300, the turn 45 of 90 degrees, the icon's
    // scale 1 of 2 and the alpha 0.5.
    animator->Advance(0.25f);
    EXPECT_NEAR(panel->transform().localPosition.y, -300.0f, kTolerance);
    EXPECT_NEAR(panel->transform().localEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_NEAR(icon->transform().localScale.x, 1.0f, kTolerance);
    EXPECT_NEAR(colour.a, 0.5f, kTolerance);
    animator->Advance(1.0f);  // a one-shot holds its last pose
    EXPECT_NEAR(panel->transform().localPosition.y, 0.0f, kTolerance);
    EXPECT_NEAR(colour.a, 1.0f, kTolerance);
    EXPECT_TRUE(log.Entries().empty());

    // A copy's setters are its own: the original's are not carried over.
    Animator* copy = engine::Instantiate(*panel)->GetComponent<Animator>();
    // Cleared so that a write through the original's setter would show: the copy's first step
    // would leave an alpha of 0.5 here.
    colour = glm::vec4(0.0f);
    copy->Advance(0.25f);
    EXPECT_EQ(colour, glm::vec4(0.0f));
    EXPECT_EQ(log.CountContaining("nothing is bound to the clip value 'Color'"), 1u);
    // The clip value is still unbound on this step, but its warning is not repeated.
    copy->Advance(0.25f);
    EXPECT_EQ(log.CountContaining("nothing is bound to the clip value 'Color'"), 1u);
}

// The blend weight is the time since the transition started, over its 1 s duration. The steps
// below give weights 0, 0.25 and 0.5 and then the end, so x goes -2.4, -1.2, 0, 2.4.
TEST_F(AnimatorClipTest, ATransitionBlendsTheTracksBothStatesDrive) {
    auto left = std::make_shared<PropertyClip>();
    left->Position({{0.0f, {-2.4f, 0, 0}}});
    left->Rotation({{0.0f, glm::quat(1, 0, 0, 0)}});
    auto right = std::make_shared<PropertyClip>();
    right->Position({{0.0f, {2.4f, 0, 0}}});
    right->Rotation({{0.0f, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))}});
    right->Scale({{0.0f, {3, 3, 3}}});  // only the target drives it: applied as it stands
    AnimatorControllerBuilder b("Lanes");
    b.AddTrigger("Right");
    b.AddState("Left").Loop().Clip(left);
    b.AddState("Right").Loop().Clip(right);
    b.AddTransition("Left", "Right").When("Right").Duration(1.0f);

    GameObject* runner = GameObject::Create("Runner");
    auto* animator = runner->AddComponent<Animator>(b.Build());
    animator->SetTrigger("Right");
    animator->Advance(0.25f);  // the transition starts: nothing of the target yet but its own tracks
    EXPECT_NEAR(runner->transform().localPosition.x, -2.4f, kTolerance);
    EXPECT_NEAR(runner->transform().localScale.x, 3.0f, kTolerance);
    animator->Advance(0.25f);
    EXPECT_NEAR(runner->transform().localPosition.x, -1.2f, kTolerance);
    animator->Advance(0.25f);
    EXPECT_NEAR(runner->transform().localPosition.x, 0.0f, kTolerance);
    EXPECT_NEAR(glm::degrees(glm::angle(runner->transform().localRotation)), 45.0f, 1e-2f);
    // The transition has now run for its full second, so the target state alone sets the pose.
    animator->Advance(0.5f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(runner->transform().localPosition.x, 2.4f, kTolerance);
}

}  // namespace
