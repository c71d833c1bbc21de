#include "engine/platform/SdlWindowSystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/platform/ApplicationPause.h"
#include "engine/platform/Display.h"
#include "engine/platform/ErrorMessage.h"
#include "engine/platform/WindowPacing.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Frames per measurement of the swaps: few, so that a swap that does not wait is found before many
// frames have run unpaced; enough that the two or three frames a driver queues without waiting do
// not count as a failed sync.
constexpr int kMeasuredFrames = 10;
// How long a frame may keep the next one waiting. Far beyond any frame the software renderer draws;
// should the driver hang, the game goes on drawing rather than stopping with it.
constexpr GLuint64 kFrameWaitNanoseconds = 2'000'000'000;
}  // namespace

SdlWindowSystem::~SdlWindowSystem() {
    ForgetFrames();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialized_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSystem::Open(const std::string& title, int width, int height) {
    const DriverAllocations driverStartUp;
    // Sharp on high-DPI screens: the drawable gets the screen's real pixels (the window is sized in
    // points), and on Windows every monitor's own scale counts.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error(std::string("Could not start the video system: ") + SDL_GetError());
        return false;
    }
    initialized_ = true;
    if (const char* driver = SDL_GetCurrentVideoDriver()) videoDriver_ = driver;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // Required for a core context on macOS, harmless elsewhere.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        ShowErrorMessage(std::string("Could not open a window: ") + SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        ShowErrorMessage(std::string("Could not create an OpenGL 3.3 core context: ") + SDL_GetError() +
                             ". A newer graphics driver may help.",
                         window_);
        return false;
    }
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        const char* offered = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ShowErrorMessage(std::string("OpenGL 3.3 core is needed; this system offers ") + (offered ? offered : "no version") +
                             ". A newer graphics driver may help.",
                         window_);
        return false;
    }
    // Adaptive sync where offered (a late frame is shown at once instead of a whole interval later),
    // plain vertical sync otherwise.
    vsyncRequested_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    vsyncEffective_ = vsyncRequested_;
    if (!vsyncRequested_) log::Info(std::string("No vertical sync (") + SDL_GetError() + "); frames are paced by sleeping");
    log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

void SdlWindowSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Input) PumpEvents();
    if (phase == FramePhase::Render) Clear();
    if (phase == FramePhase::Present) Present();
}

void SdlWindowSystem::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            Engine::Get().Quit();
            continue;
        }
        if (IsFullscreenToggle(event)) {
            ToggleFullscreen(SDL_GetWindowFromID(event.key.windowID));
            continue;
        }
        const PauseSignal signal = PauseSignalOf(event);
        if (signal != PauseSignal::None) {
            Engine::Get().SetPaused(signal == PauseSignal::Pause);
            continue;
        }
        // Keys, mouse, touch and controllers; the input service's source keeps what it reads.
        if (InputService* input = Engine::Get().FindService<InputService>()) input->HandleSdlEvent(event);
    }
}

bool SdlWindowSystem::IsFullscreenToggle(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0;
}

bool SdlWindowSystem::ToggleFullscreen(SDL_Window* window) {
    if (!window) return false;
    // Desktop fullscreen: the window covers its display at the display's own mode, so switching is
    // instant and the display does not change resolution under the player.
    const bool wasFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, wasFullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log::Warning(std::string("Could not switch fullscreen: ") + SDL_GetError());
        return wasFullscreen;
    }
    return !wasFullscreen;
}

DrawingSurface SdlWindowSystem::surface() const {
    DrawingSurface surface;
    if (!window_) return surface;
    SDL_GetWindowSize(window_, &surface.widthPoints, &surface.heightPoints);
    SDL_GL_GetDrawableSize(window_, &surface.widthPixels, &surface.heightPixels);
    return surface;
}

void SdlWindowSystem::Clear() {
    if (!window_ || !context_) return;
    // A running renderer clears to its camera's background itself; clearing here too would cost a
    // whole-screen pass for nothing.
    Engine& engine = Engine::Get();
    const RenderServer* renderer = engine.FindService<RenderServer>();
    if (renderer && renderer->usable() && engine.FindService<RenderSystem>()) return;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.53f, 0.75f, 0.92f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SdlWindowSystem::Present() {
    if (!window_ || !context_) return;
    {
        const DriverAllocations driverSwap;
        SDL_GL_SwapWindow(window_);
    }
    RetireFrames();
    MeasureSwaps();
    UpdatePacing();
    limiter_.EndFrame();
}

void SdlWindowSystem::RetireFrames() {
    // The frame just swapped is handed to the driver at once, so that it draws while the game
    // works out the next frame.
    frameFences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
    while (frameFences_.size() > kFramesAhead) {
        GLsync oldest = static_cast<GLsync>(frameFences_.front());
        frameFences_.pop_front();
        if (!oldest) continue;
        glClientWaitSync(oldest, 0, kFrameWaitNanoseconds);
        glDeleteSync(oldest);
    }
}

void SdlWindowSystem::ForgetFrames() {
    // A fence lives in its context: deleted while that is current, else gone along with it.
    if (context_ && SDL_GL_GetCurrentContext() == context_)
        for (void* fence : frameFences_)
            if (fence) glDeleteSync(static_cast<GLsync>(fence));
    frameFences_.clear();
}

void SdlWindowSystem::MeasureSwaps() {
    // Only while the swaps are believed to wait: a driver that accepts a swap interval and then
    // does not wait (software drivers, a hidden or minimised window) must not leave the loop
    // unpaced. Once found ineffective, the limiter keeps the rate from then on.
    // An unpaced window (nobody sees it) has nothing to learn from its swaps.
    if (!vsyncEffective_ || !paced_) return;
    const auto now = std::chrono::steady_clock::now();
    if (measuredFrames_ == 0) measureStart_ = now;
    if (++measuredFrames_ <= kMeasuredFrames) return;
    const double average =
        std::chrono::duration<double>(now - measureStart_).count() / static_cast<double>(kMeasuredFrames);
    measuredFrames_ = 0;
    if (!VsyncLooksEffective(average, refreshRate_)) {
        vsyncEffective_ = false;
        displayRevision_ = ~uint64_t{0};  // choose again
        log::Info("The buffer swaps do not wait for the display; frames are paced by sleeping");
    }
}

void SdlWindowSystem::UpdatePacing() {
    int refresh = 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0) refresh = mode.refresh_rate;
    const Engine* engine = Engine::Current();
    const bool paced = PacedToDisplay(videoDriver_, engine && engine->config().fixedDeltaTime > 0.0f);
    if (refresh == refreshRate_ && Display::revision() == displayRevision_ && paced == paced_) return;
    if (!paced && paced_)
        log::Info("No display shows the window (video driver " + videoDriver_ +
                  ") and the time step is fixed: frames run as fast as they are drawn");
    paced_ = paced;
    refreshRate_ = refresh;
    displayRevision_ = Display::revision();
    const double rate = paced ? LimiterRate(vsyncEffective_, refreshRate_, Display::targetFrameRate()) : 0.0;
    if (rate != limiter_.rate()) limiter_.SetRate(rate);
}

}  // namespace engine
