#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class PhysicsTest : public EngineTest {};

struct ContactLog : engine::ComponentOf<ContactLog> {
    std::vector<std::string> events;
    bool deactivateOther = false;
    void OnTriggerEnter(engine::Collider& other) override {
        events.push_back("enter " + other.gameObject()->tag());
        if (deactivateOther) other.gameObject()->SetActive(false);
    }
    void OnTriggerExit(engine::Collider& other) override { events.push_back("exit " + other.gameObject()->tag()); }
};

engine::GameObject* MakeBox(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger) {
    auto* object = engine::GameObject::Create(name);
    object->transform().localPosition = position;
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return object;
}

TEST_F(PhysicsTest, TriggerEnterOnceWhileOverlappingThenExit) {
    auto* runner = engine::GameObject::Create("Runner");
    auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
    capsule->isTrigger = true;
    auto* log = runner->AddComponent<ContactLog>();
    auto* coin = MakeBox("Coin", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, true);
    coin->SetTag("Collectible");

    Frames(1);
    EXPECT_TRUE(log->events.empty());
    for (float z : {0.6f, 0.3f, 0.0f}) {  // the coin moves through the runner
        coin->transform().localPosition.z = z;
        Frames(1);
    }
    coin->transform().localPosition.z = -5.0f;
    Frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Collectible", "exit Collectible"}));
}

TEST_F(PhysicsTest, TwoSolidCollidersReportNothingAndDeactivatedOnesPartSilently) {
    auto* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, false);
    auto* logA = a->AddComponent<ContactLog>();
    MakeBox("B", {0.2f, 0, 0}, {1, 1, 1}, false);
    Frames(2);
    EXPECT_TRUE(logA->events.empty());

    auto* trigger = MakeBox("T", {0, 0, 0.3f}, {1, 1, 1}, true);
    trigger->SetTag("Collectible Speed");
    logA->deactivateOther = true;  // collected on touch
    Frames(3);
    EXPECT_EQ(logA->events, (std::vector<std::string>{"enter Collectible Speed"}));
}

TEST_F(PhysicsTest, DownwardRayFindsTheHeightOfARampOnTheGroundLayer) {
    const int ground = engine::Layers::NameToLayer("Ground");
    ASSERT_GE(ground, 0);
    // A 30 m ramp rising 3 m: a thin box tilted about x.
    auto* ramp = MakeBox("Ramp", {0, 1.5f, 15}, {6, 0.1f, 30.15f}, false);
    ramp->SetLayer(ground);
    ramp->transform().SetLocalEulerAngles({-std::atan2(3.0f, 30.0f) * 57.2957795f, 0, 0});
    // Something above it on another layer must not hide it.
    MakeBox("Sign", {0, 8, 15}, {1, 1, 1}, false);
    Frames(1);

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 1000, 20}, {0, -1, 0}, hit, 2000, engine::Layers::Mask("Ground")));
    EXPECT_EQ(hit.collider->gameObject(), ramp);
    EXPECT_NEAR(hit.point.y, 2.0f + 0.05f, 0.02f);  // 20 m up the ramp is 2 m high, plus half the thickness
    EXPECT_FALSE(engine::Physics::Raycast({0, 1000, 40}, {0, -1, 0}, hit, 2000, engine::Layers::Mask("Ground")));
    EXPECT_FALSE(engine::Physics::Raycast({0, 1000, 20}, {0, -1, 0}, hit, 100, engine::Layers::Mask("Ground")));
    // All layers: the sign is closer.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1000, 15}, {0, -1, 0}, hit, 2000));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Sign");
}

TEST_F(PhysicsTest, RaysHitSpheresAndCapsules) {
    auto* ball = engine::GameObject::Create("Ball");
    ball->transform().localPosition = {0, 0, 10};
    ball->AddComponent<engine::SphereCollider>()->radius = 1.0f;
    auto* pole = engine::GameObject::Create("Pole");
    pole->transform().localPosition = {5, 0, 0};
    auto* capsule = pole->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 4.0f;

    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    ASSERT_TRUE(engine::Physics::Raycast({0, 1.5f, 0}, {1, 0, 0}, hit, 100));  // the cylinder part
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(engine::Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit, 100));  // the top cap
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    EXPECT_FALSE(engine::Physics::Raycast({0, 3, 0}, {1, 0, 0}, hit, 100));
}

}  // namespace
