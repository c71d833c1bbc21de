/*
 * Checks how a brain picks one virtual camera, blends towards it and writes the resulting pose and
 * lens to the real camera. Virtual cameras work out their own pose from a follow target, an aim
 * target and offsets. The brain puts explicitly added cameras ahead of the priority list, and a
 * change of choice either cuts or starts a blend object that supplies the mixed view. Requests
 * such as AddCamera take effect at the next Step, so the tests make a change, step, then look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/TimedCameraBlend.h"
#include "engine/render/VirtualCamera.h"
#include "support/EngineFixture.h"

using engine::BlendCurve;
using engine::BlendDefinition;
using engine::CameraBrain;
using engine::GameObject;
using engine::VirtualCamera;
using testing_support::EngineTest;

namespace {

// A quarter is exact in binary floating point, so four steps make exactly 1 s and a one-second
// blend ends on the fourth.
constexpr float kStep = 0.25f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation, whichever sign the quaternion carries.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // q and -q are the same rotation, and the dot product of two equal unit rotations is +1 or -1;
    // taking its size accepts both.
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(actual), glm::normalize(expected))), 1.0f, 1e-5f);
}

// Puts a Camera and a brain on one tagged object, so the brain's output lands on the camera beside
// it. The pointers are borrowed: the objects belong to the engine.
class VirtualCameraTest : public EngineTest {
protected:
    VirtualCameraTest() {
        auto* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        camera = object->AddComponent<engine::Camera>();
        brain = object->AddComponent<CameraBrain>();
        // One second, linear: a step of 0.25 s moves an automatic blend a quarter of the way.
        // Tests that need a cut replace this.
        brain->defaultBlend = {BlendCurve::Linear, 1.0f};
    }

    // A camera standing still at `position` (no targets), with a field of view to tell it by.
    VirtualCamera* MakeCamera(const std::string& name, glm::vec3 position, int priority = 10,
                              float fieldOfView = 60.0f) {
        // Priority and lens may be set after the component is added, because no camera is chosen
        // before the next step. With equal priorities the order of these calls decides.
        auto* object = GameObject::Create(name);
        object->transform().localPosition = position;
        auto* vcam = object->AddComponent<VirtualCamera>();
        vcam->priority = priority;
        vcam->lens.fieldOfView = fieldOfView;
        return vcam;
    }

    void Steps(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) brain->Step(dt);
    }

    engine::Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameraTest, PriorityPicksHighestThenMostRecentlyActivatedAndSkipsOptedOut) {
    auto* low = MakeCamera("Low", {0, 0, 0}, 5);
    auto* older = MakeCamera("Older", {1, 0, 0}, 20);
    auto* newer = MakeCamera("Newer", {2, 0, 0}, 20);
    auto* optedOut = MakeCamera("Opted out", {3, 0, 0}, 99);
    optedOut->joinsPriorityList = false;

    Steps(1);
    EXPECT_EQ(brain->liveCamera(), newer);  // tie at 20: the later activation wins
    EXPECT_FALSE(brain->IsBlending());      // nothing was live before: a cut

    // Switching the object off and on renews its place in the activation order. No step runs in
    // between, so the brain does not see it absent.
    older->gameObject()->SetActive(false);
    older->gameObject()->SetActive(true);  // re-activated: now the most recent of the two
    Steps(1);
    EXPECT_EQ(brain->liveCamera(), older);
    EXPECT_TRUE(brain->IsBlending());  // outranked: the automatic blend

    // Two ways out of the list: disabling the component and deactivating its object. Older was
    // live and is gone, so there is no outgoing camera to blend from, whatever the default blend
    // says.
    older->SetEnabled(false);
    newer->gameObject()->SetActive(false);
    Steps(1);
    EXPECT_EQ(brain->liveCamera(), low);  // 99 never joins; the rest dropped out
    EXPECT_FALSE(brain->IsBlending());    // the live camera dropped out: a cut
    ExpectNear(camera->transform().position(), low->position());
}

// Explicitly added cameras behave as a stack: the last one added is live, adding one again moves
// it to the top, and the priority list counts only once the stack is empty. So First, with
// priority 1, beats High with 50.
TEST_F(VirtualCameraTest, ExplicitChoiceOverridesPriorityAndRemovalCutsBack) {
    auto* high = MakeCamera("High", {0, 0, 0}, 50);
    auto* first = MakeCamera("First", {1, 0, 0}, 1);
    auto* second = MakeCamera("Second", {2, 0, 0}, 1);
    first->joinsPriorityList = second->joinsPriorityList = false;
    Steps(1);
    ASSERT_EQ(brain->liveCamera(), high);

    brain->AddCamera(first);
    brain->AddCamera(second);
    brain->AddCamera(first);  // again: back on top
    EXPECT_EQ(brain->liveCamera(), high) << "changes wait for the next step";
    Steps(1);
    EXPECT_EQ(brain->liveCamera(), first);
    EXPECT_TRUE(brain->IsBlending());

    // One removal is enough although First was added twice, and Second is next on the stack.
    brain->RemoveCamera(first);
    Steps(1);
    EXPECT_EQ(brain->liveCamera(), second);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(camera->transform().position(), second->position());

    brain->RemoveCamera(second);
    brain->RemoveCamera(second);  // twice is harmless
    Steps(1);
    EXPECT_EQ(brain->liveCamera(), high);
    EXPECT_FALSE(brain->IsAdded(second));
}

struct CurveCase {
    BlendCurve curve;
    std::vector<float> weights;  // after each step of 0.25 s of a 1 s blend
};

TEST_F(VirtualCameraTest, BlendFollowsItsCurveAtFixedStepsAndEndsOnTime) {
    // With t the fraction of time passed, the weights are t for Linear, 3t² - 2t³ for EaseInOut,
    // t² for EaseIn and 1 - (1 - t)² for EaseOut. At t = 0.25 EaseInOut gives 0.1875 - 0.03125 =
    // 0.15625.
    const std::vector<CurveCase> cases = {
        {BlendCurve::Linear, {0.25f, 0.5f, 0.75f}},
        {BlendCurve::EaseInOut, {0.15625f, 0.5f, 0.84375f}},
        {BlendCurve::EaseIn, {0.0625f, 0.25f, 0.5625f}},
        {BlendCurve::EaseOut, {0.4375f, 0.75f, 0.9375f}},
    };
    auto* from = MakeCamera("From", {0, 0, 0});
    auto* to = MakeCamera("To", {0, 0, 8});
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        // Both cameras have priority 10 and To was activated later, so From must be added
        // explicitly to be live. The default stays a cut, so the blend below can only get its
        // timing from the definition passed to BlendTo.
        brain->AddCamera(from);
        brain->defaultBlend = {BlendCurve::Cut, 0.0f};
        Steps(1);
        ASSERT_EQ(brain->liveCamera(), from);

        brain->BlendTo(to, {c.curve, 1.0f});
        for (float weight : c.weights) {
            Steps(1);
            ASSERT_TRUE(brain->IsBlending());
            EXPECT_EQ(brain->activeBlend()->fromCamera(), from);
            EXPECT_EQ(brain->activeBlend()->toCamera(), to);
            EXPECT_NEAR(brain->activeBlend()->FromToBlendWeight(), weight, 1e-6f);
            ExpectNear(camera->transform().position(), {0, 0, 8 * weight});
        }
        Steps(1);  // the fourth step: 1 s has passed
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_EQ(brain->liveCamera(), to);
        // Tolerance 0: once the blend is over the view is exactly the camera's own pose.
        ExpectNear(camera->transform().position(), to->position(), 0.0f);
        brain->RemoveCamera(to);
    }
}

TEST_F(VirtualCameraTest, TimedBlendEndsOnTheStepThatReachesItsDurationDespiteRounding) {
    auto* from = MakeCamera("From", {0, 0, 0});
    auto* to = MakeCamera("To", {0, 0, 1});
    // Five steps of 0.02f sum to just under 0.1f, even in double precision.
    engine::TimedCameraBlend blend(from, to, {BlendCurve::Linear, 0.1f});
    // Four steps make 0.08 of 0.1 s, clearly short. The fifth lands a rounding error below the
    // duration and must still count as reaching it, or the blend would last one step too long.
    for (int step = 0; step < 4; ++step) blend.Advance(0.02f);
    EXPECT_FALSE(blend.IsComplete());
    blend.Advance(0.02f);
    EXPECT_TRUE(blend.IsComplete());
    EXPECT_EQ(blend.FromToBlendWeight(), 1.0f);
}

// A blend without a usable length must act as a cut. NaN is the awkward case: ordering comparisons
// with it are false, so a plain test of elapsed time against the duration would never come true.
// Cut with 2 s shows that the curve outweighs the duration.
TEST_F(VirtualCameraTest, ZeroNegativeAndCutBlendsCompleteOnTheirFirstStep) {
    const std::vector<BlendDefinition> blends = {
        {BlendCurve::Linear, 0.0f}, {BlendCurve::EaseInOut, -1.0f}, {BlendCurve::Cut, 2.0f},
        {BlendCurve::Linear, std::numeric_limits<float>::quiet_NaN()}};
    auto* a = MakeCamera("A", {0, 0, 0}, 10, 40.0f);
    auto* b = MakeCamera("B", {5, 0, 0}, 10, 70.0f);
    for (const BlendDefinition& definition : blends) {
        SCOPED_TRACE(definition.durationSeconds);
        brain->defaultBlend = {BlendCurve::Cut, 0.0f};
        brain->AddCamera(a);
        Steps(1);

        // Each definition is tried both ways a blend can start: handed to BlendTo on the way to B,
        // then as the default when A is added again and returns to the top.
        brain->BlendTo(b, definition);  // explicitly
        Steps(1);
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_EQ(brain->liveCamera(), b);
        ExpectNear(camera->transform().position(), b->position(), 0.0f);
        EXPECT_EQ(camera->fieldOfView, 70.0f);

        brain->defaultBlend = definition;  // and as the automatic blend
        brain->AddCamera(a);
        Steps(1);
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_EQ(brain->liveCamera(), a);
        EXPECT_EQ(camera->fieldOfView, 40.0f);
    }
}

// A blend object of the kind game code writes: it sets its own weight and says when it is done.
class HandDrivenBlend : public engine::CameraBlend {
public:
    // Does not own the cameras, so both must outlive the blend.
    HandDrivenBlend(VirtualCamera* from, VirtualCamera* to) : from(from), to(to) {}
    VirtualCamera* fromCamera() const override { return from; }
    VirtualCamera* toCamera() const override { return to; }
    float FromToBlendWeight() const override { return weight; }
    glm::vec3 BlendPosition() const override {
        return from->position() + (to->position() - from->position()) * weight;
    }
    glm::quat BlendOrientation() const override { return glm::slerp(from->rotation(), to->rotation(), weight); }
    // Returns the lens the real camera has at the moment, so the field of view holds still while
    // position and rotation move.
    engine::Lens BlendLens() const override { return CameraBrain::ActiveCameraLens(); }
    bool IsComplete() const override { return complete; }
    // Time does not move the weight here, so a test sees exactly the weight it set; the count
    // shows how often the brain called.
    void Advance(float) override { ++advances; }

    VirtualCamera* from;
    VirtualCamera* to;
    float weight = 0.0f;
    bool complete = false;
    int advances = 0;
};

TEST_F(VirtualCameraTest, HandedInBlendObjectDrivesTheViewUntilItReportsComplete) {
    auto* start = MakeCamera("Start", {0, 0, 0}, 10, 55.0f);
    auto* idle = MakeCamera("Idle", {0, 10, 0}, 10, 80.0f);
    start->joinsPriorityList = idle->joinsPriorityList = false;
    brain->AddCamera(start);
    Steps(1);

    auto blend = std::make_shared<HandDrivenBlend>(start, idle);
    brain->AddCamera(idle, blend);
    Steps(1);
    EXPECT_EQ(brain->activeBlend(), blend);
    ExpectNear(camera->transform().position(), start->position());

    blend->weight = 0.5f;
    Steps(1);
    ExpectNear(camera->transform().position(), {0, 5, 0});
    EXPECT_EQ(camera->fieldOfView, 55.0f) << "the blend asked for the real camera's own lens";

    // The cameras are 10 apart in y, so BlendPosition becomes infinite there, and NaN in x and z
    // from 0 times infinity. The brain has to keep such values out of the transform.
    blend->weight = std::numeric_limits<float>::infinity();  // a weight gone wrong is not shown
    Steps(1);
    EXPECT_TRUE(std::isfinite(camera->transform().position().y));

    brain->RemoveCamera(start);  // the game finishes its blend: drop the old camera, report done
    blend->complete = true;
    Steps(1);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->liveCamera(), idle);
    // One Advance for each step since the blend was handed in, including the step on which it
    // reports that it is done.
    EXPECT_EQ(blend->advances, 4);
    ExpectNear(camera->transform().position(), idle->position(), 0.0f);
    EXPECT_EQ(camera->fieldOfView, 80.0f);
}

TEST_F(VirtualCameraTest, InterruptedBlendGoesOnFromWhatWasOnScreen) {
    auto* a = MakeCamera("A", {0, 0, 0}, 10);
    Steps(1);
    auto* b = MakeCamera("B", {0, 0, 4}, 20);
    Steps(2);  // half way from A to B
    ExpectNear(camera->transform().position(), {0, 0, 2});

    // C takes over in the middle of a blend. Starting from B's pose at z = 4 would make the
    // picture jump by 2, so the new blend starts from the mixed view at z = 2 and runs its own
    // full second.
    auto* c = MakeCamera("C", {4, 0, 2}, 30);
    Steps(1);
    ASSERT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->activeBlend()->fromCamera(), nullptr);  // a view held still
    ExpectNear(camera->transform().position(), {1, 0, 2});  // a quarter of the way from (0, 0, 2)
    Steps(3);
    ExpectNear(camera->transform().position(), c->position());
    EXPECT_FALSE(brain->IsBlending());
    (void)a;
    (void)b;
}

TEST_F(VirtualCameraTest, BlendToCameraWhoseTargetIsDestroyedSettlesOnItsLastPose) {
    auto* start = MakeCamera("Start", {0, 0, 0});
    Steps(1);
    auto* runner = GameObject::Create("Runner");
    runner->transform().localPosition = {0, 0, 20};
    auto* chase = MakeCamera("Chase", {0, 0, 0}, 20);
    chase->follow = runner;
    chase->lookAt = runner;
    chase->followOffset = {0, 2, -4};
    Steps(1);
    // The offset added to the runner: z is 20 - 4 = 16. The virtual camera is at its goal at once;
    // only the view is still on its way from Start.
    ExpectNear(chase->position(), {0, 2, 16});

    runner->transform().localPosition.z = 24;
    Steps(1);
    engine::Destroy(runner);
    Frames(1);  // destruction takes effect at the end of a frame
    ASSERT_FALSE(chase->follow);
    // The blend has had 0.25 + 0.25 s from the steps and 0.1 s from the frame, which steps the
    // brain too. This step makes 0.85 s, still blending, and the next one 1.1 s, past the end.
    Steps(1);
    ExpectNear(chase->position(), {0, 2, 20});  // where the target last had it
    EXPECT_TRUE(brain->IsBlending());
    Steps(1);
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(camera->transform().position(), {0, 2, 20});
    ExpectSameRotation(camera->transform().rotation(), chase->rotation());

    // The camera itself destroyed: the view cuts back to what is left.
    engine::Destroy(chase->gameObject());
    Frames(1);
    Steps(1);
    EXPECT_EQ(brain->liveCamera(), start);
    ExpectNear(camera->transform().position(), start->position());
}

TEST_F(VirtualCameraTest, BodyKeepsItsOffsetAndAimLooksAtTheOffsetPoint) {
    auto* target = GameObject::Create("Target");
    target->transform().localPosition = {1, 0, 10};
    target->transform().SetEulerAngles({0, 90, 0});  // facing +x
    auto* vcam = MakeCamera("Chase", {0, 0, 0});
    vcam->follow = target;
    vcam->lookAt = target;
    vcam->followOffset = {0, 2.5f, -5};
    vcam->lookAtOffset = {0, 0, 8};

    vcam->offsetSpace = VirtualCamera::OffsetSpace::World;
    vcam->UpdateCamera(kStep);
    ExpectNear(vcam->position(), {1, 2.5f, 5});
    // (1, 0, 18) is the target's position plus the look-at offset (0, 0, 8) along the world axes;
    // the target's own turn plays no part in World space.
    const glm::vec3 toAim = glm::normalize(glm::vec3(1, 0, 18) - vcam->position());
    ExpectNear(vcam->transform().forward(), toAim);
    EXPECT_NEAR(vcam->transform().right().y, 0.0f, 1e-6f);  // no roll
    EXPECT_GT(vcam->transform().up().y, 0.0f);              // and not upside down
    // Looking along an axis turns as the transform's Euler angles do.
    ExpectSameRotation(engine::LookRotation({0, 0, 3}), engine::Transform::EulerToQuat({0, 0, 0}));
    ExpectSameRotation(engine::LookRotation({2, 0, 0}), engine::Transform::EulerToQuat({0, 90, 0}));
    ExpectSameRotation(engine::LookRotation({0, -1, 1}), engine::Transform::EulerToQuat({45, 0, 0}));

    vcam->offsetSpace = VirtualCamera::OffsetSpace::Target;  // "behind" turns with the target
    vcam->UpdateCamera(kStep);
    // The target faces +x, so 5 behind it is x = 1 - 5 = -4, while z stays at 10.
    ExpectNear(vcam->position(), {-4, 2.5f, 10});

    // Damping: the first step after a target change jumps; later ones close 1 − e^(−dt/τ).
    vcam->positionDamping = 0.5f;
    auto* other = GameObject::Create("Other");
    vcam->follow = other;
    vcam->offsetSpace = VirtualCamera::OffsetSpace::World;
    vcam->UpdateCamera(kStep);
    ExpectNear(vcam->position(), {0, 2.5f, -5});
    other->transform().localPosition = {0, 0, 10};
    vcam->UpdateCamera(kStep);
    // dt/τ is 0.25 / 0.5 = 0.5, so this step closes about 0.393 of the 10 units and z ends near
    // -1.07.
    ExpectNear(vcam->position(), {0, 2.5f, -5 + 10 * (1 - std::exp(-0.5f))});
}

TEST_F(VirtualCameraTest, LensMixesFieldByFieldAndReachesTheRealCamera) {
    auto* wide = MakeCamera("Wide", {0, 0, 0});
    wide->lens = {80.0f, 0.5f, 500.0f};
    Steps(1);
    EXPECT_EQ(camera->lens(), wide->lens);
    EXPECT_EQ(CameraBrain::Main(), brain);
    EXPECT_EQ(CameraBrain::ActiveCameraLens(), wide->lens);

    auto* tele = MakeCamera("Tele", {0, 0, 0}, 20);
    tele->lens = {40.0f, 1.5f, 1500.0f};
    Steps(2);
    // Half way, each field is the plain average: (80 + 40) / 2 = 60, (0.5 + 1.5) / 2 = 1 and (500
    // + 1500) / 2 = 1000.
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-4f);
    EXPECT_NEAR(camera->nearClipPlane, 1.0f, 1e-6f);
    EXPECT_NEAR(camera->farClipPlane, 1000.0f, 1e-3f);
}

TEST_F(VirtualCameraTest, RealCameraReceivesPoseAndABrainWithoutCameraOnlyMovesItsObject) {
    auto* target = GameObject::Create("Target");
    target->transform().localPosition = {0, 1, 30};
    auto* vcam = MakeCamera("Chase", {0, 0, 0});
    vcam->follow = target;
    vcam->lookAt = target;
    vcam->followOffset = {0, 2.5f, -5};
    Steps(1);
    ExpectNear(camera->transform().position(), {0, 3.5f, 25}, 0.0f);
    ExpectSameRotation(camera->transform().rotation(), vcam->rotation());
    EXPECT_EQ(brain->outputState().position, camera->transform().position());

    engine::LogCapture capture;
    // This brain was given no cameras, yet it finds Chase: the priority list is shared between
    // brains, while an explicit list belongs to one. The missing Camera is reported once, so two
    // steps leave one error.
    auto* bare = GameObject::Create("Bare")->AddComponent<CameraBrain>();
    bare->Step(kStep);
    bare->Step(kStep);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
    ExpectNear(bare->transform().position(), {0, 3.5f, 25}, 0.0f);
    bare->Step(-1.0f);  // a bad step is reported and taken as none
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2u);

    CameraBrain looseBrain;  // components on no object do nothing, and do not crash
    VirtualCamera looseCamera;
    looseCamera.UpdateCamera(kStep);
    looseBrain.AddCamera(&looseCamera);
    looseBrain.Step(kStep);
    EXPECT_FALSE(looseBrain.hasOutput());
    EXPECT_EQ(looseCamera.State().position, glm::vec3(0.0f));
}

TEST_F(VirtualCameraTest, CopiesOfATemplateAreIndependent) {
    auto original = GameObject::CreateDetached("Rig");
    GameObject* head = GameObject::Create("Head", original.get());
    auto* templateCamera = original->AddComponent<VirtualCamera>();
    // These point at a child of the template itself. Instantiating must turn them to the matching
    // child of the copy, or the copies would follow the template's Head.
    templateCamera->follow = head;
    templateCamera->lookAt = head;
    auto* templateBrain = original->AddComponent<CameraBrain>();
    engine().RegisterTemplate("Rigs/Rig", std::move(original));
    const GameObject* rig = engine().LoadTemplate("Rigs/Rig");

    GameObject* first = engine::Instantiate(*rig);
    GameObject* second = engine::Instantiate(*rig);
    auto* firstCamera = first->GetComponent<VirtualCamera>();
    auto* secondCamera = second->GetComponent<VirtualCamera>();
    EXPECT_EQ(firstCamera->follow.Get(), first->FindChildByPath("Head"));
    EXPECT_EQ(secondCamera->lookAt.Get(), second->FindChildByPath("Head"));

    firstCamera->priority = 99;
    firstCamera->lens.fieldOfView = 30.0f;
    EXPECT_EQ(secondCamera->priority, templateCamera->priority);
    EXPECT_EQ(secondCamera->lens.fieldOfView, templateCamera->lens.fieldOfView);
    // The activation order breaks ties in priority, so a copy that took over the serial would
    // leave two cameras with no order between them.
    EXPECT_NE(firstCamera->activationSerial(), secondCamera->activationSerial());

    // A brain's explicit list is what it learnt at run time, not a setting: copies start without it.
    auto* firstBrain = first->GetComponent<CameraBrain>();
    firstBrain->AddCamera(firstCamera);
    GameObject* third = engine::Instantiate(*first);
    EXPECT_TRUE(firstBrain->IsAdded(firstCamera));
    EXPECT_FALSE(third->GetComponent<CameraBrain>()->IsAdded(firstCamera));
    (void)templateBrain;
}

}  // namespace

TEST_F(VirtualCameraTest, TheFrameStepsEnabledBrainsInTheCamerasPhase) {
    auto* from = MakeCamera("From", {0, 0, 0}, 10);
    // From has to be live before To exists, or the first choice would be a cut to To with no blend
    // to watch.
    Frames(1);
    ASSERT_EQ(brain->liveCamera(), from);
    auto* to = MakeCamera("To", {10, 0, 0}, 20);
    Frames(5);  // five steps of 0.1 s into a linear blend of one second
    ASSERT_TRUE(brain->IsBlending());
    ExpectNear(brain->gameObject()->transform().position(), {5, 0, 0});

    // Switched off, the brain is left alone by the frame.
    brain->SetEnabled(false);
    // Ten frames are a whole second, enough to finish the blend if the brain were still stepped.
    Frames(10);
    ExpectNear(brain->gameObject()->transform().position(), {5, 0, 0});
    brain->SetEnabled(true);
    // Supplies the half second the blend still lacked when the brain was switched off.
    Frames(5);
    EXPECT_EQ(brain->liveCamera(), to);
    EXPECT_FALSE(brain->IsBlending());
}
