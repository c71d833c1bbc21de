// rampion-run: the game. With --headless it plays without window or sound on a fixed time step,
// for tests, bots and servers; --realtime puts a headless run on the wall clock instead, paced to
// the frame rate, as online play needs (network replies take real time).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <SDL.h>
#include <string>

#include <CLI/CLI.hpp>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputService.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindowSystem.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiTreeDump.h"
#include "game/net/LobbyUri.h"
#include "shared/persistence/DataDirectoryLock.h"
// The bot that plays the local runner lives in its own part of the game; without it, --autoplay
// lets the runner run on its own.
#include "game/autoplay/AutoplayBot.h"

namespace {

// Exit code of a run whose command line is wrong: an unknown option, a bad value, a name the
// game does not have. The run does not start.
constexpr int kExitBadCommandLine = 2;

std::string LevelList() {
    std::string list;
    for (const std::string& level : content::LevelSceneNames()) list += (list.empty() ? "" : ", ") + level;
    return list;
}

// A moment of game time: a finite number of seconds, 0 or more ("nan" and "inf" read as numbers).
const CLI::Validator kGameSeconds(
    [](std::string& text) -> std::string {
        double seconds = 0.0;
        if (!CLI::detail::lexical_cast(text, seconds) || !std::isfinite(seconds) || seconds < 0.0)
            return "must be a number of seconds, 0 or more; got '" + text + "'";
        return {};
    },
    "SECONDS");

// Writes the interface's tree once, at the frame the screenshot is taken (right after it, so
// that the two show the same moment); main writes it after the last frame otherwise.
class UiDumpAtScreenshot final : public engine::FrameSystem {
public:
    UiDumpAtScreenshot(engine::Engine& engine, engine::RenderSystem& render, std::string path)
        : engine_(engine), render_(render), path_(std::move(path)), wasPending_(render.screenshotPending()) {}

    std::vector<engine::PhaseSlot> Phases() const override {
        return {{engine::FramePhase::Present, engine::RenderSystem::kCaptureOrder + 1}};
    }
    void RunPhase(engine::FramePhase) override {
        if (!written_ && wasPending_ && !render_.screenshotPending()) Write();
        wasPending_ = render_.screenshotPending();
    }

    bool written() const { return written_; }
    bool Write() {
        written_ = true;
        std::string error;
        ok_ = engine::WriteUiTree(engine_, engine::RenderServer::Of(engine_).surface(), path_, &error);
        if (!ok_) std::cerr << "rampion-run: the interface could not be written to " << error << "\n";
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    engine::Engine& engine_;
    engine::RenderSystem& render_;
    std::string path_;
    bool wasPending_ = false;
    bool written_ = false;
    bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Rampion Run: a 3D runner racing game"};
    bool headless = false;
    bool realtime = false;
    std::optional<float> fixedDt;
    long frames = -1;
    std::string dataDir;
    std::optional<uint32_t> seed;
    std::string screenshot;
    std::optional<double> screenshotAt;
    auto* headlessFlag = app.add_flag("--headless", headless, "Run without window and sound, on a fixed time step");
    app.add_option("--fixed-dt", fixedDt,
                   "Seconds per frame (default 1/60 when headless); with --realtime, the interval "
                   "the headless frames are paced to")
        ->check(CLI::Range(0.0001f, 1.0f));
    app.add_flag("--realtime", realtime,
                 "Frames follow the wall clock: frame time as measured, headless frames paced to the "
                 "frame rate (for online play)");
    app.add_option("--frames", frames, "Quit after this many frames")->check(CLI::NonNegativeNumber);
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot,
                       "Save a PNG of the frame at --screenshot-at, else of the last frame (the --frames "
                       "one, or the one the run quits in); needs the window")
            ->excludes(headlessFlag);
    app.add_option("--screenshot-at", screenshotAt,
                   "Game seconds of the --screenshot: the first frame whose time reaches them; the run goes on")
        ->check(kGameSeconds)
        ->needs(screenshotOption);
    app.add_option("--data-dir", dataDir, "Directory of the save file and the log");
    app.add_option("--seed", seed, "Seed of the engine's random source (default: fresh from the system)");
    std::optional<int> npcCount;
    std::string level;
    bool autoplay = false;
    int races = 0;
    app.add_option("--npc-count", npcCount, "Computer opponents of the random offline races (default 3)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--level", level,
                   "Start an offline race on this level at once, skipping the menu (" + LevelList() + ")");
    app.add_flag("--autoplay", autoplay, "A bot plays the local runner, and the menus are played for it");
    app.add_option("--races", races, "With --autoplay: play this many races, then quit")
        ->check(CLI::PositiveNumber)
        ->needs("--autoplay");
    std::string host;
    app.add_option("--host", host,
                   "The game server for online races, HOST or HOST:PORT (lobby port, default 8970), "
                   "https://HOST[:PORT] for one speaking TLS; "
                   "headless runs without it, and seeded windows on a fixed time step, play every race offline");
    std::string inputScript;
    app.add_option("--input-script", inputScript,
                   "Play timed input from this file, one event a line ('1.5 key Return', '2 text Anna', "
                   "'3 pad a', '4 click 640 360', '5 touch down 100 600'); in the window and headless");
    std::string dumpUi;
    app.add_option("--dump-ui", dumpUi,
                   "Write the interface's objects as JSON to this file, at the --screenshot frame or the last one");
    bool touchControls = false;
    app.add_flag("--touch-controls", touchControls, "Show the race's touch controls whatever the device");
    app.set_version_flag("--version", RR_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end the run well; every real error of the command line ends it alike.
        const int code = app.exit(e);
        return code == 0 ? 0 : kExitBadCommandLine;
    }
    const std::vector<std::string>& levels = content::LevelSceneNames();
    if (!level.empty() && std::find(levels.begin(), levels.end(), level) == levels.end()) {
        std::cerr << "rampion-run: unknown level '" << level << "'; the levels are " << LevelList() << "\n";
        return kExitBadCommandLine;
    }
    std::string hostError;
    const auto lobby = host.empty() ? std::nullopt : rampion::LobbyEndpoints::FromHost(host, &hostError);
    if (!host.empty() && !lobby) {
        std::cerr << "rampion-run: " << hostError << "\n";
        return kExitBadCommandLine;
    }

    std::optional<engine::InputScript> script;
    if (!inputScript.empty()) {
        std::string scriptError;
        script = engine::LoadInputScript(inputScript, &scriptError);
        if (!script) {
            std::cerr << "rampion-run: bad input script " << scriptError << "\n";
            return kExitBadCommandLine;
        }
    }

    if (!dataDir.empty()) engine::Platform::SetDataDirectory(dataDir);
    engine::log::OpenFile(engine::Platform::DataDirectory() + "/rampion-run.log");
    engine::log::Info("Rampion Run " + engine::Platform::Version() + (headless ? " (headless)" : "") +
                      (realtime ? " on the wall clock" : ""));
    // One game per data directory: two would read and overwrite each other's save file.
    const auto dataLock =
        rampion::DataDirectoryLock::AcquireForProgram(engine::Platform::DataDirectory(), "rampion-run");
    if (!dataLock) {
        engine::log::CloseFile();
        return 1;
    }

    engine::EngineConfig config;
    config.headless = headless;
    // A fixed step makes a run repeat exactly (and waits for background tasks deterministically,
    // see EngineConfig); the wall clock is what a window and online play need.
    const float headlessStep = fixedDt ? *fixedDt : 1.0f / 60.0f;
    if (realtime) {
        config.fixedDeltaTime = 0.0f;
        if (headless) config.paceFramesPerSecond = 1.0f / headlessStep;
    } else {
        config.fixedDeltaTime = fixedDt ? *fixedDt : (headless ? headlessStep : 0.0f);
    }
    config.seed = seed;

    content::BootOptions boot;
    boot.npcCount = npcCount;
    boot.level = level;
    // A run that is to repeat exactly asks no game server unless told which: whatever listens on
    // this machine would otherwise decide its races.
    boot.lobby = content::ChooseLobby(lobby, headless, config.fixedDeltaTime > 0.0f && seed.has_value());
    boot.touchControls = touchControls;
    // On a fixed step the offline matches follow the engine's time, counted from a moment the
    // seed fixes: without that, seeded runs would not repeat exactly.
    if (config.fixedDeltaTime > 0.0f)
        boot.engineClockOrigin = seed ? std::chrono::system_clock::time_point(std::chrono::seconds(*seed))
                                      : std::chrono::system_clock::now();
    if (autoplay) {
        boot.localRunnerSpawned = [](engine::GameObject& runner) { rampion::AttachAutoplayBot(runner); };
    }
    if (autoplay || !level.empty()) {
        content::BootOptions::Driver driver;
        driver.races = races;
        // A designer's race without the bot stays on its finished screen.
        driver.continueAfterFinish = autoplay;
        driver.onRaceFinished = [](const content::autoplay::RaceResult& result) {
            std::cout << content::autoplay::RaceResultJson(result) << std::endl;
        };
        boot.driver = std::move(driver);
    }

    int exitCode = 0;
    {
        engine::Engine engine(config);
        std::unique_ptr<engine::SdlWindowSystem> window;
        if (!headless) {
            window = std::make_unique<engine::SdlWindowSystem>();
            if (!window->Open("Rampion Run", 1280, 720)) {
                std::cerr << "rampion-run: no window could be opened; try --headless\n";
                return 1;
            }
            engine.AddSystem(window.get());
        }
        // The devices when windowed, nothing when headless; made now so that the window's first
        // events (controllers already plugged in announce themselves) reach it. A script's events
        // take the devices' path headless too, without any real device joining in.
        if (script && headless) {
            const auto scripted = [] {
                auto source = std::make_unique<engine::SdlInputSource>(false);
                source->SetSurfaceWithoutWindow(engine::NullRenderBackend::kDefaultWidth,
                                                engine::NullRenderBackend::kDefaultHeight);
                return std::make_unique<engine::InputService>(std::move(source));
            };
            engine.RegisterBackend<engine::InputService>(scripted, scripted);
        } else {
            engine::RegisterInputBackends(engine);
        }
        engine::InputService::Of(engine);
        std::unique_ptr<engine::InputScriptPlayer> player;
        if (script) {
            player = std::make_unique<engine::InputScriptPlayer>(
                std::move(*script), window ? SDL_GetWindowID(window->window()) : 0u);
            engine.AddSystem(player.get());
        }
        // The renderer starts on the window's context (or as the null one headless).
        engine::RegisterRenderBackends(engine);
        engine::RenderServer& renderer = engine::RenderServer::Of(engine);
        // Nobody looks at a headless run's pictures (a bot, a server): it is spared building them.
        if (auto* null = dynamic_cast<engine::NullRenderBackend*>(&renderer); null && headless)
            null->SetWantsFrames(false);
        engine::RenderSystem& render = engine::RenderSystem::Of(engine);
        if (!screenshot.empty()) {
            if (screenshotAt) render.RequestScreenshotAtTime(screenshot, *screenshotAt);
            else render.RequestScreenshot(screenshot, frames >= 0 ? frames : std::numeric_limits<long>::max());
        }
        std::unique_ptr<UiDumpAtScreenshot> uiDump;
        if (!dumpUi.empty()) {
            uiDump = std::make_unique<UiDumpAtScreenshot>(engine, render, dumpUi);
            engine.AddSystem(uiDump.get());
        }
        content::RegisterScenes(engine, std::move(boot));
        engine.LoadScene(content::kBootScene);
        engine.Run(frames);
        if (const content::autoplay::MenuDriver* driver = content::FindMenuDriver(); driver && driver->failed())
            exitCode = 1;
        if (!screenshot.empty() && render.screenshotPending()) {
            std::cerr << "rampion-run: the run ended at game time " << engine.time().time
                      << " s, before the screenshot " << screenshot << " was due\n";
            exitCode = 1;
        } else if (!screenshot.empty() && !render.lastScreenshotSaved().value_or(false)) {
            std::cerr << "rampion-run: the screenshot " << screenshot << " was not saved (see the log)\n";
            exitCode = 1;
        }
        if (uiDump && !uiDump->written()) uiDump->Write();
        if (uiDump && !uiDump->ok()) exitCode = 1;
        if (uiDump) engine.RemoveSystem(uiDump.get());
        if (player) engine.RemoveSystem(player.get());
        if (window) engine.RemoveSystem(window.get());
        engine::log::Info("Quit after " + std::to_string(engine.time().frameCount) + " frames");
    }
    engine::log::CloseFile();
    return exitCode;
}
