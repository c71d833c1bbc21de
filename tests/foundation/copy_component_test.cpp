/*
 * Checks copying the settings of one component to another, either onto one that exists or onto a
 * new one added for the purpose. A small class and one derived from it serve as components, so the
 * tests can show that the object's real class counts, not the type it is referred to by.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/foundation/CopyComponent.h"
#include "support/EngineFixture.h"

using rampion::CopyComponent;
using testing_support::EngineTest;

namespace {

struct Speed : engine::ComponentOf<Speed> {
    float value = 1.0f;
    std::string label = "walk";
};

struct BoostedSpeed : engine::ComponentOf<BoostedSpeed, Speed> {
    float boost = 2.0f;
    // What the component saw of its settings when it woke.
    float boostInAwake = 0.0f;
    // Tells whether a copy got its settings before or after it woke: 2 is the default, and another
    // value means they came first.
    void Awake() override { boostInAwake = boost; }
};

class CopyComponentTest : public EngineTest {
protected:
    engine::GameObject* source = engine::GameObject::Create("Source");
    engine::GameObject* target = engine::GameObject::Create("Target");
};

TEST_F(CopyComponentTest, GetCopyOfCopiesEverySettingOfTheSameClass) {
    auto* from = source->AddComponent<BoostedSpeed>();
    from->value = 7.5f;
    from->label = "sprint";
    from->boost = 3.0f;
    auto* to = target->AddComponent<BoostedSpeed>();

    BoostedSpeed* result = CopyComponent::GetCopyOf<BoostedSpeed>(*to, *from);
    EXPECT_EQ(result, to);
    EXPECT_FLOAT_EQ(to->boost, 3.0f);
    EXPECT_FLOAT_EQ(to->value, 7.5f);
    EXPECT_EQ(to->label, "sprint");
    // The copy stays where it is: owner and lifecycle are not settings.
    EXPECT_EQ(to->gameObject(), target);
    EXPECT_TRUE(to->awake());
}

TEST_F(CopyComponentTest, GetCopyOfBetweenDifferentClassesCopiesNothing) {
    auto* plain = source->AddComponent<Speed>();
    plain->value = 9.0f;
    plain->label = "plain";
    auto* boosted = target->AddComponent<BoostedSpeed>();
    boosted->value = 4.0f;

    // Either direction, even though one class derives from the other.
    EXPECT_EQ(CopyComponent::GetCopyOf<Speed>(*boosted, *plain), nullptr);
    EXPECT_FLOAT_EQ(boosted->value, 4.0f);
    EXPECT_EQ(boosted->label, "walk");
    // The cast gives both arguments the same static type, so the refusal rests on their real
    // classes.
    EXPECT_EQ(CopyComponent::GetCopyOf<Speed>(*plain, static_cast<const Speed&>(*boosted)), nullptr);
    EXPECT_FLOAT_EQ(plain->value, 9.0f);
    EXPECT_EQ(plain->label, "plain");
}

TEST_F(CopyComponentTest, AddComponentAddsTheSourcesConcreteClassWithItsSettings) {
    auto* from = source->AddComponent<BoostedSpeed>();
    from->boost = 5.0f;
    from->label = "dash";
    // Typed as the base on purpose: the class to add has to come from the object itself, or boost
    // would be lost.
    const Speed& asBase = *from;

    Speed* added = CopyComponent::AddComponent<Speed>(target, asBase);
    ASSERT_NE(added, nullptr);
    auto* boosted = dynamic_cast<BoostedSpeed*>(added);
    ASSERT_NE(boosted, nullptr);
    EXPECT_EQ(target->GetComponent<BoostedSpeed>(), boosted);
    EXPECT_EQ(boosted->label, "dash");
    // 5 and not the default 2, so the settings were in place before Awake ran.
    EXPECT_FLOAT_EQ(boosted->boostInAwake, 5.0f);
    EXPECT_TRUE(boosted->isActiveAndEnabled());
    // The source keeps its component.
    EXPECT_EQ(source->GetComponent<BoostedSpeed>(), from);
    EXPECT_EQ(CopyComponent::AddComponent<Speed>(nullptr, asBase), nullptr);
}

}  // namespace
