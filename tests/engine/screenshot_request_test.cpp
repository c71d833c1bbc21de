// When a requested screenshot is taken, on the null backend (which has no picture, so every
// screenshot it takes fails with an error naming the frame): at a frame number, at a moment of
// game time, and what a run that quits early does to each.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"

namespace {

// The frame at which the pending request went; -1 if it was still pending after `frames` frames.
long FrameTaken(engine::Engine& engine, engine::RenderSystem& render, int frames) {
    for (int i = 0; i < frames; ++i) {
        engine.Frame();
        if (!render.screenshotPending()) return engine.time().frameCount;
    }
    return -1;
}

TEST(ScreenshotRequest, AtAGameTimeTheFirstFrameThatReachesIt) {
    struct Case {
        float step;
        double seconds;
        long frame;
    };
    const Case cases[] = {
        {0.0166667f, 8.0, 480},       // the game's own 60 frames a second: 480 steps pass 8 s
        {1.0f / 60.0f, 8.0, 480},     // a float step a hair above 1/60
        {0.1f, 0.5, 5},               // 0.1f is a little above 0.1: five steps reach 0.5
        {0.1f, 0.55, 6},              // between frames: the later one
        {0.25f, 0.5, 2},              // exactly on a frame: that one
        {0.1f, 0.0, 1},               // at once: the first frame drawn
        {0.25f, 1000.0, -1},          // not within the 600 frames run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " s steps, at " + std::to_string(c.seconds) + " s");
        engine::log::SetConsoleEnabled(false);
        engine::EngineConfig config;
        config.fixedDeltaTime = c.step;
        config.seed = 1u;
        engine::Engine engine(config);
        auto& render = engine::RenderSystem::Of(engine);
        render.RequestScreenshotAtTime("at-time.png", c.seconds);
        EXPECT_EQ(FrameTaken(engine, render, 600), c.frame);
        if (c.frame > 0) EXPECT_EQ(render.lastScreenshotSaved(), std::optional<bool>(false)) << "no picture here";
        else EXPECT_FALSE(render.lastScreenshotSaved().has_value());
    }
}

// Quits the engine in its n-th update.
struct QuitAtFrame : engine::ComponentOf<QuitAtFrame> {
    long frame = 0;
    void Update() override {
        if (engine::Engine::Get().time().frameCount == frame) engine::Engine::Get().Quit();
    }
};

class ScreenshotQuitTest : public testing_support::EngineTest {};

TEST_F(ScreenshotQuitTest, ARunThatQuitsEarlyKeepsItsLastFrameButNeverReachesALaterMoment) {
    engine::GameObject::Create("Quitter")->AddComponent<QuitAtFrame>()->frame = 3;
    auto& render = engine::RenderSystem::Of(engine());

    // The last frame of a run meant to last ten frames is the one it quits in.
    render.RequestScreenshot("last.png", 10);
    engine().Run(10);
    EXPECT_EQ(engine().time().frameCount, 3);
    EXPECT_FALSE(render.screenshotPending());
    EXPECT_EQ(render.lastScreenshotSaved(), std::optional<bool>(false)) << "taken (and failed: no picture)";
}

TEST_F(ScreenshotQuitTest, AMomentOfGameTimeIsNotTakenEarlyBecauseTheRunQuits) {
    engine::GameObject::Create("Quitter")->AddComponent<QuitAtFrame>()->frame = 3;
    auto& render = engine::RenderSystem::Of(engine());
    render.RequestScreenshotAtTime("moment.png", 1.0);  // frame 10 at 0.1 s a frame
    engine().Run(20);
    EXPECT_EQ(engine().time().frameCount, 3);
    EXPECT_TRUE(render.screenshotPending()) << "the run ended before its moment";
    EXPECT_FALSE(render.lastScreenshotSaved().has_value());
}

}  // namespace
