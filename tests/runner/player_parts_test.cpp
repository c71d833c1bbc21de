// The runner's parts as a template carries them: what a copy of the template is made of, and
// the collider shape its machine switches between.
#include <gtest/gtest.h>

#include "content/runner/PlayerInputMachine.h"
#include "content/runner/RunnerMotion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "game/foundation/FsmUtils.h"
#include "game/runner/PlayerColliderController.h"
#include "runner/RunnerTestSupport.h"
#include "support/EngineFixture.h"

using engine::GameObject;
namespace parts = content::runner;

namespace {

// Builds the local runner's parts on a detached object, registers it as a template and
// instantiates that twice, then drives one copy by machine events while frames advance. Each
// copy's pointers must lead to its own children, since a reference shared with the template or the
// sibling would let one runner move another. The second test calls the collider controller
// directly, with no machine, and pins down the capsule values that the first one reads.
class PlayerPartsTest : public testing_support::EngineTest {
protected:
    PlayerPartsTest() : EngineTest(1.0f / 60.0f) {}
};

TEST_F(PlayerPartsTest, ACopyOfTheTemplateMovesItsOwnBody) {
    auto original = GameObject::CreateDetached("Player");
    // Made as a direct child of the root; once the parts are added, the copies have it at
    // Body/Model.
    GameObject::Create(rampion::kPlayerModelChild, original.get());
    parts::AddPlayerParts(*original);
    // Ownership moves to the engine, so `original` is null from here on and the template is
    // reached by its path.
    engine().RegisterTemplate("Runners/Test/Player", std::move(original));
    const GameObject* templ = engine().LoadTemplate("Runners/Test/Player");
    ASSERT_NE(templ, nullptr);

    runner_test::MakeGround();
    GameObject* first = engine::Instantiate(*templ);
    GameObject* second = engine::Instantiate(*templ);
    // Set a lane apart before the first frame; the x checked at the end shows that the other
    // runner's moves left it alone.
    second->transform().localPosition.x = parts::kLaneWidth;
    Frames(1);
    for (GameObject* runner : {first, second}) {
        GameObject* body = runner->FindChildByPath(parts::kBodyChild);
        ASSERT_NE(body, nullptr);
        // The model rides on the body; the root hears the body's contacts.
        EXPECT_NE(runner->FindChildByPath("Body/Model"), nullptr);
        EXPECT_NE(runner->GetComponent<engine::Rigidbody>(), nullptr);
        auto* capsule = body->GetComponent<engine::CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->isTrigger);
        EXPECT_EQ(runner->GetComponent<rampion::PlayerColliderController>()->PlayerCollider, capsule);
        auto* machine = rampion::FsmUtils::FindFsmOnObject(runner, rampion::kPlayerInputControllerFsm);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->GetObject(parts::kBodyVariable), body);
        EXPECT_EQ(runner->GetComponent<rampion::Player>()->playerModel, runner->FindChildByPath("Body/Model"));
    }

    // One runner jumps and slides; the other's body and capsule stay as they are.
    rampion::NotificationCenter::Publish(rampion::GameStartedEvent());
    auto* firstMachine = rampion::FsmUtils::FindFsmOnObject(first, rampion::kPlayerInputControllerFsm);
    firstMachine->SendEvent(rampion::kJumpButtonPressedEvent);
    Frames(20);
    EXPECT_GT(runner_test::Lift(first), 1.0f);
    EXPECT_EQ(runner_test::Lift(second), 0.0f);
    // The duck arrives in mid-air, 20 frames (a third of a second) into the jump. The shape is
    // read with no frame between, so the switch has to happen inside SendEvent.
    firstMachine->SendEvent(rampion::kDuckButtonPressedEvent);
    EXPECT_EQ(first->FindChildByPath("Body")->GetComponent<engine::CapsuleCollider>()->direction, 2);
    EXPECT_EQ(second->FindChildByPath("Body")->GetComponent<engine::CapsuleCollider>()->direction, 1);
    EXPECT_EQ(second->transform().position().x, parts::kLaneWidth);
}

TEST_F(PlayerPartsTest, TheColliderControllerShapesItsCapsuleAndDoesNothingWithoutOne) {
    GameObject* runner = GameObject::Create("Runner");
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    auto* shape = runner->AddComponent<rampion::PlayerColliderController>();
    shape->PlayerCollider = capsule;
    shape->PlayerIsSliding(true);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_EQ(capsule->center, glm::vec3(0.0f));
    shape->PlayerIsSliding(false);
    EXPECT_EQ(capsule->direction, 1);
    EXPECT_EQ(capsule->center, glm::vec3(0.0f, 1.0f, 0.0f));
    shape->SetColliderSize(0.25f);
    EXPECT_EQ(capsule->radius, 0.25f);

    // Its PlayerCollider stays unset, although a capsule sits on the same object. Both calls must
    // leave that capsule upright at radius 0.25, which shows that the controller does not look for
    // a collider by itself.
    auto* unset = runner->AddComponent<rampion::PlayerColliderController>();
    unset->PlayerIsSliding(true);
    unset->SetColliderSize(3.0f);
    EXPECT_EQ(capsule->direction, 1);
    EXPECT_EQ(capsule->radius, 0.25f);
}

}  // namespace
