/*
 * Adds an Initializer component, runs one frame and compares what then stands in the Display. That
 * state is static and shared, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/platform/Display.h"
#include "game/foundation/Initializer.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class InitializerTest : public EngineTest {
protected:
    InitializerTest() { engine::Display::Reset(); }
    ~InitializerTest() override { engine::Display::Reset(); }
};

TEST_F(InitializerTest, AppliesFrameRateAndCursorWhenItStarts) {
    auto* initializer = engine::GameObject::Create("Initializer")->AddComponent<rampion::Initializer>();
    initializer->targetFrameRate = 30;
    initializer->defaultMouseCursor = "ui/cursor";
    initializer->cursorHotSpot = {4.0f, 2.0f};
    const uint64_t before = engine::Display::revision();
    // Setting the fields changes nothing yet: the rate is still -1 and becomes 30 only during the
    // frame below.
    EXPECT_EQ(engine::Display::targetFrameRate(), -1);

    Frames(1);
    EXPECT_EQ(engine::Display::targetFrameRate(), 30);
    EXPECT_EQ(engine::Display::cursor().image, "ui/cursor");
    EXPECT_EQ(engine::Display::cursor().hotSpot, glm::vec2(4.0f, 2.0f));
    EXPECT_EQ(engine::Display::cursor().mode, engine::CursorMode::Auto);
    EXPECT_GT(engine::Display::revision(), before);
}

TEST_F(InitializerTest, DefaultsLeaveThePlatformRateAndTheSystemCursor) {
    // Starts from values that differ from the defaults, so the test can tell a default that was
    // applied from a Display that was left alone.
    engine::Display::SetTargetFrameRate(60);
    engine::Display::SetCursor("old", {1.0f, 1.0f});
    engine::GameObject::Create("Initializer")->AddComponent<rampion::Initializer>();
    Frames(1);
    EXPECT_EQ(engine::Display::targetFrameRate(), -1);
    EXPECT_TRUE(engine::Display::cursor().image.empty());
    EXPECT_EQ(engine::Display::cursor().hotSpot, glm::vec2(0.0f, 0.0f));
}

}  // namespace
