/*
 * Builds small object trees and checks how they are searched, how world transforms follow from
 * parents, and how a stored template is copied. The tests run no frames: what they check must hold
 * as soon as the calls return. Searches differ in whether they see inactive objects, so several
 * trees place an inactive branch ahead of an active one to tell the two kinds apart.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class HierarchyTest : public EngineTest {};

TEST_F(HierarchyTest, PathLookupThenDepthFirstSearchIncludingInactive) {
    // Root
    // ├── Panel (inactive)
    // │   └── Buttons
    // │       └── Start        <- first "Start" in hierarchy order
    // └── Start? no: "Footer"
    //     └── Start            <- second "Start"
    auto* root = engine::GameObject::Create("Root");
    auto* panel = engine::GameObject::Create("Panel", root);
    auto* buttons = engine::GameObject::Create("Buttons", panel);
    auto* deepStart = engine::GameObject::Create("Start", buttons);
    auto* footer = engine::GameObject::Create("Footer", root);
    auto* footerStart = engine::GameObject::Create("Start", footer);
    // Only Panel is switched off, which makes everything below it inactive in the hierarchy as
    // well. The lookups from root must still go through it.
    panel->SetActive(false);

    EXPECT_EQ(root->FindChildByPath("Panel/Buttons/Start"), deepStart);
    EXPECT_EQ(root->FindChildByPath("Footer/Start"), footerStart);
    EXPECT_EQ(root->FindChildByPath("Start"), nullptr);  // not a direct child
    EXPECT_EQ(root->FindChildByPath("Panel/Missing"), nullptr);
    EXPECT_EQ(root->FindDescendant("Start"), deepStart);  // parent first, depth first, inactive too
    EXPECT_EQ(footer->FindDescendant("Start"), footerStart);
    EXPECT_EQ(root->transform().Find("Footer/Start"), &footerStart->transform());
}

TEST_F(HierarchyTest, FindReturnsOnlyActiveObjectsByExactName) {
    auto* a = engine::GameObject::Create("Player");
    auto* hidden = engine::GameObject::Create("Hidden");
    hidden->SetActive(false);
    // Shares its beginning with "Player", so a match by prefix could return the wrong object; the
    // lower-case lookup further down does the same for letter case.
    engine::GameObject::Create("Player 2");
    EXPECT_EQ(engine::Find("Player"), a);
    EXPECT_EQ(engine::Find("Hidden"), nullptr);
    EXPECT_EQ(engine::Find("player"), nullptr);
}

TEST_F(HierarchyTest, ComponentsInChildrenHonourInactiveFlag) {
    auto* root = engine::GameObject::Create("Root");
    auto* off = engine::GameObject::Create("Off", root);
    // Off is the first child, so a search that includes inactive objects meets its recorder first,
    // while the default search has to pass over it and reach On.
    off->SetActive(false);
    auto* inactiveOne = off->AddComponent<Recorder>("off", &journal);
    auto* activeOne = engine::GameObject::Create("On", root)->AddComponent<Recorder>("on", &journal);

    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), activeOne);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), inactiveOne);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(engine().FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(engine().FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(HierarchyTest, WorldTransformsFollowTheParent) {
    auto* parent = engine::GameObject::Create("Track");
    auto* child = engine::GameObject::Create("Tile", parent);
    parent->transform().localPosition = {0, 0, 30};
    // A turn of 90 degrees about y takes the child's local (0, 0, 1) to (1, 0, 0). Adding the
    // parent's (0, 0, 30) gives the world position (1, 0, 30).
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    child->transform().localPosition = {0, 0, 1};
    const glm::vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.z, 30.0f, 1e-5f);

    // Re-parenting keeps the world position by default.
    child->SetParent(nullptr);
    // Without a parent, local and world values are the same, so the former world x of 1 and the
    // parent's turn of 90 degrees must now be stored in the child itself.
    EXPECT_NEAR(child->transform().localPosition.x, 1.0f, 1e-5f);
    EXPECT_NEAR(child->transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(HierarchyTest, EulerAnglesRoundTrip) {
    for (glm::vec3 angles : {glm::vec3(10, 20, 30), glm::vec3(350, 0, 0), glm::vec3(0, 270, 45), glm::vec3(80, 190, 5)}) {
        // One rotation can be written as several sets of Euler angles, so the angles that come
        // back may differ from those put in. Both sets are turned into quaternions and compared
        // there.
        const glm::vec3 back = engine::Transform::QuatToEuler(engine::Transform::EulerToQuat(angles));
        const glm::quat a = engine::Transform::EulerToQuat(angles), b = engine::Transform::EulerToQuat(back);
        // A quaternion and its negative describe the same rotation, hence the absolute value: a
        // dot product of 1 or -1 means equal.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << angles.x << "," << angles.y << "," << angles.z;
    }
}

TEST_F(HierarchyTest, InstantiateMakesADeepCopyWithRemappedReferences) {
    struct Holder : engine::ComponentOf<Holder> {
        int coins = 0;
        engine::GameObject* model = nullptr;
        // A copied pointer would still lead to the template's child; the map swaps it for the
        // matching object of the new instance.
        void RemapReferences(const engine::InstanceMap& map) override { model = map.Remap(model); }
    };
    auto original = engine::GameObject::CreateDetached("Runner");
    original->SetTag("Player");
    auto* model = engine::GameObject::Create("Model", original.get());
    model->SetActive(false);
    model->transform().localPosition = {1, 2, 3};
    auto* holder = original->AddComponent<Holder>();
    holder->coins = 7;
    holder->model = model;
    EXPECT_FALSE(holder->awake());  // templates sleep
    // Ownership passes to the engine here, so original must not be used again; the template is
    // reached through LoadTemplate from now on.
    engine().RegisterTemplate("Runners/Tamarek", std::move(original));

    const engine::GameObject* stored = engine().LoadTemplate("Runners/Tamarek");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(engine().LoadTemplate("Runners/Nobody"), nullptr);
    // The template is detached and asleep, but its copy joins the running engine, so the copied
    // component is awake on return.
    engine::GameObject* copy = engine::Instantiate(*stored);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, holder);
    EXPECT_TRUE(copied->awake());
    EXPECT_EQ(copied->coins, 7);
    EXPECT_EQ(copy->tag(), "Player");
    ASSERT_EQ(copy->childCount(), 1u);
    // Shows that the reference was remapped: it names the child of this copy, not the Model of the
    // template.
    EXPECT_EQ(copied->model, copy->child(0));
    EXPECT_FALSE(copy->child(0)->activeSelf());
    EXPECT_EQ(copy->child(0)->transform().localPosition, glm::vec3(1, 2, 3));

    // Changing the copy leaves the template alone.
    copied->coins = 1;
    copy->child(0)->SetName("Other");
    EXPECT_EQ(stored->GetComponent<Holder>()->coins, 7);
    EXPECT_EQ(stored->child(0)->name(), "Model");
}

}  // namespace
