// When drawing cannot work, the player hears of it: no GL context leaves the renderer unusable
// with the reason in the log, GL errors are reported once per kind, and no message box ever
// waits for a click in an offscreen or headless run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/ErrorMessage.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace {

TEST(GlFailures, WithoutAContextTheRendererSaysSoAndDrawsNothing) {
    engine::log::SetConsoleEnabled(false);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    engine::LogCapture log;
    engine::GlRenderBackend backend;
    EXPECT_FALSE(backend.usable());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No OpenGL context: nothing will be drawn"));
    backend.Draw(engine::RenderFrame{});  // dropped, not a crash
    EXPECT_FALSE(backend.ReadPixels().has_value());
}

TEST(GlFailures, NoMessageBoxWaitsInOffscreenOrHeadlessRuns) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    EXPECT_FALSE(engine::ErrorMessageBoxesAllowed());
    EXPECT_FALSE(engine::ShowErrorMessage("The test's own failure"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The test's own failure"));
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    {
        engine::Engine headless;  // headless by default
        EXPECT_FALSE(engine::ErrorMessageBoxesAllowed());
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

TEST(GlFailures, AGlErrorIsReportedOncePerKind) {
    engine::log::SetConsoleEnabled(false);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto window = std::make_unique<engine::SdlWindowSystem>();
    if (!window->Open("gl errors", 64, 48)) GTEST_SKIP() << "no OpenGL 3.3 context here";
    {
        engine::EngineConfig config;
        config.headless = false;
        engine::Engine engine(config);
        engine.AddSystem(window.get());
        engine::RegisterRenderBackends(engine);
        engine::RenderSystem::Of(engine);
        if (!engine::RenderServer::Of(engine).usable()) GTEST_SKIP() << "the OpenGL backend could not start here";
        engine::LogCapture log;
        for (int frame = 0; frame < 3; ++frame) {
            glEnable(0x1234);  // no such capability
            engine.Frame();
        }
        EXPECT_EQ(log.CountContaining("OpenGL error 0x0500 (GL_INVALID_ENUM) while drawing"), 1u);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        engine.RemoveSystem(window.get());
    }
}

}  // namespace
