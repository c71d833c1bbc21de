/*
 * Checks that an object which destroys itself while waking does not stop later objects from waking
 * and starting. The scene holds one such object as a child and one at the root, each created just
 * before a Recorder that must be reached after it. After one frame the recorders' entries in the
 * shared journal are counted, and the doomed objects must no longer be found.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

// Destroys its own object while it wakes, as a duplicate manager does.
struct SelfDestroying : engine::ComponentOf<SelfDestroying> {
    void Awake() override { engine::Engine::Get().DestroyImmediate(gameObject()); }
};

class AwakeSelfDestroyTest : public EngineTest {
protected:
    // An exact count, so that waking an object twice fails as surely as skipping it.
    long CountOf(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }
};

TEST_F(AwakeSelfDestroyTest, TheNextObjectsStillWakeWhenOneDestroysItselfOnWaking) {
    engine().RegisterScene("Level", [this](engine::Scene&) {
        auto* parent = engine::GameObject::Create("Parent");
        engine::GameObject::Create("Doomed child", parent)->AddComponent<SelfDestroying>();
        engine::GameObject::Create("Sibling", parent)->AddComponent<Recorder>("sibling", &journal);
        engine::GameObject::Create("Doomed root")->AddComponent<SelfDestroying>();
        engine::GameObject::Create("Next root")->AddComponent<Recorder>("next", &journal);
    });
    engine().LoadScene("Level");
    Frames(1);
    EXPECT_EQ(CountOf("sibling.Awake"), 1);
    EXPECT_EQ(CountOf("sibling.Start"), 1);
    EXPECT_EQ(CountOf("next.Awake"), 1);
    EXPECT_EQ(CountOf("next.Start"), 1);
    EXPECT_EQ(engine::Find("Doomed child"), nullptr);
    EXPECT_EQ(engine::Find("Doomed root"), nullptr);
    ASSERT_NE(engine::Find("Parent"), nullptr);
    EXPECT_EQ(engine::Find("Parent")->childCount(), 1u);
}

}  // namespace
