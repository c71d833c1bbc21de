#pragma once
// An engine drawing with the OpenGL backend into an SDL window nobody sees (Mesa's software
// renderer under SDL_VIDEODRIVER=offscreen), and screenshots of it read back for pixel checks.
// Where no GL 3.3 context can be made, SetUp skips the test.
//
// A fixture building a scene on top calls OffscreenGlTest::SetUp() first and returns at once if
// it skipped or failed (IsSkipped() / HasFatalFailure()): a skip in a called function only ends
// that function.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Engine.h"

namespace testing_support {

struct OffscreenGlWindow {
    const char* title;
    int width;
    int height;
    unsigned seed;  // the engine's, so that a test's frames repeat exactly
};

class OffscreenGlTest : public ::testing::Test {
protected:
    explicit OffscreenGlTest(OffscreenGlWindow window) : config_(window) {}

    void SetUp() override {
        engine::log::SetConsoleEnabled(false);
        // Offscreen unless the run names a driver of its own (a desktop session's).
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        window_ = std::make_unique<engine::SdlWindowSystem>();
        if (!window_->Open(config_.title, config_.width, config_.height))
            GTEST_SKIP() << "no OpenGL 3.3 context here";
        engine::EngineConfig config;
        config.headless = false;
        config.fixedDeltaTime = 1.0f / 60.0f;
        config.seed = config_.seed;
        engine_ = std::make_unique<engine::Engine>(config);
        engine_->AddSystem(window_.get());
        engine::RegisterRenderBackends(*engine_);
        auto* gl = dynamic_cast<engine::GlRenderBackend*>(&engine::RenderServer::Of(*engine_));
        ASSERT_NE(gl, nullptr) << "a windowed engine renders with OpenGL";
        if (!gl->usable()) GTEST_SKIP() << "the OpenGL backend could not start here";
    }

    void TearDown() override {
        // The engine (and its renderer) go while the window's context still lives.
        engine_.reset();
        window_.reset();
    }

    // Draws one frame, saves its picture as a PNG at `path` and reads it back (empty, with the
    // test failed, if either step did not work).
    engine::Image ShootTo(const std::filesystem::path& path) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        auto& render = engine::RenderSystem::Of(*engine_);
        render.RequestScreenshot(path.string());
        engine_->Frame();
        EXPECT_EQ(render.lastScreenshotSaved(), std::optional<bool>(true));
        auto image = engine::ReadPng(path.string());
        EXPECT_TRUE(image.has_value());
        return image ? *image : engine::Image{};
    }

    std::unique_ptr<engine::SdlWindowSystem> window_;
    std::unique_ptr<engine::Engine> engine_;

private:
    OffscreenGlWindow config_;
};

}  // namespace testing_support
