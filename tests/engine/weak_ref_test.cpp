#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/WeakRef.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class WeakRefTest : public EngineTest {
protected:
    // Creates objects until one is built where `address` was, keeping the others alive so that
    // the allocator must hand out fresh memory. Null when the allocator never reuses the place
    // (the address sanitizer holds freed memory back on purpose).
    engine::GameObject* CreateAt(const void* address) {
        for (int i = 0; i < 1000; ++i) {
            auto* object = engine::GameObject::Create("Newcomer");
            if (object == address) return object;
            spare.push_back(object);
        }
        return nullptr;
    }
    std::vector<engine::GameObject*> spare;
};

TEST_F(WeakRefTest, ADestroyedObjectStaysDeadWhenANewOneTakesItsAddress) {
    auto* obstacle = engine::GameObject::Create("Obstacle");
    const void* address = obstacle;
    const engine::WeakRef ref(obstacle);
    ASSERT_EQ(ref.Get(), obstacle);

    engine().DestroyImmediate(obstacle);
    Frames(1);  // the torn-down object is freed at the end of the frame
    EXPECT_EQ(ref.Get(), nullptr);

    engine::GameObject* newcomer = CreateAt(address);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
    if (newcomer) {
        EXPECT_EQ(engine::WeakRef(newcomer).Get(), newcomer);
        EXPECT_FALSE(ref == engine::WeakRef(newcomer));
    }
}

TEST_F(WeakRefTest, ADelayedDestroyOfAGoneObjectSparesTheOneAtItsAddress) {
    auto* coin = engine::GameObject::Create("Coin");
    const void* address = coin;
    engine().Destroy(coin, 1.0f);
    engine().DestroyImmediate(coin);
    Frames(1);

    // Where the allocator holds the address back (the address sanitizer's build), following the
    // queued pointer would be caught as a use after free instead.
    engine::GameObject* newcomer = CreateAt(address);
    if (newcomer) newcomer->AddComponent<Recorder>("newcomer", &journal);
    const engine::WeakRef ref(newcomer);
    Frames(20);  // well past the delayed destroy's time
    if (newcomer) {
        EXPECT_EQ(ref.Get(), newcomer);
    }
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "newcomer.OnDestroy") == journal.end());
}

}  // namespace
