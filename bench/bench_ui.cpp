// Cost of the interface's controls on the CPU: extracting a menu of buttons with one focused
// (tints, growth and outline worked out each frame), and the pointer moving over it (each move
// finds the control under it among the drawn rectangles). And a whole frame of the race canvas
// alone as a race drives it: the screen controller hears new points, distance, time and four
// runners' meters, the frame lays the canvas out and builds its texts, and the pointer moves once.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "content/ui/ConnectedPlayerTemplates.h"
#include "content/ui/RaceCanvas.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/foundation/Events.h"
#include "game/foundation/NotificationCenter.h"
#include "game/ui/UIController.h"
#include "shared/net/LobbyMessages.h"
#include "shared/persistence/GameData.h"

namespace {

using engine::GameObject;

// A settings-like screen: a panel with a grid of `count` labelled buttons, the first focused.
GameObject* BuildMenu(int count) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiCanvas>()->referenceHeight = 720.0f;
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<engine::UiRect>()->StretchToParent(40.0f);
    panel->AddComponent<engine::UiImage>()->cornerRadius = 12.0f;
    panel->AddComponent<engine::CanvasGroup>()->alpha = 0.9f;
    auto* grid = panel->AddComponent<engine::LayoutGroup>();
    grid->axis = engine::LayoutAxis::Grid;
    grid->cellSize = {220.0f, 56.0f};
    GameObject* first = nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject* key = GameObject::Create("Button " + std::to_string(i), panel);
        key->AddComponent<engine::UiRect>();
        key->AddComponent<engine::UiImage>()->cornerRadius = 28.0f;
        key->AddComponent<engine::Button>();
        GameObject* label = GameObject::Create("Label", key);
        label->AddComponent<engine::UiText>("Option " + std::to_string(i))->bold = true;
        if (!first) first = key;
    }
    grid->Arrange();
    return first;
}

void BM_ExtractFocusedMenu(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::RenderSystem& render = engine::RenderSystem::Of(engine);
    engine::RenderServer& server = engine::RenderServer::Of(engine);
    engine.CreateScene("Menu");
    GameObject* first = BuildMenu(static_cast<int>(state.range(0)));
    engine::EventSystem::Of(engine).SetSelected(first);
    const engine::DrawingSurface surface = server.surface();
    render.Extract(surface);  // the atlases are baked once, not measured
    for (auto _ : state) {
        engine::RenderFrame frame = render.Extract(surface);
        benchmark::DoNotOptimize(frame.overlay.data());
    }
}

void BM_PointerOverMenu(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::InputService& input = engine::InputService::Of(engine);
    engine.CreateScene("Menu");
    BuildMenu(static_cast<int>(state.range(0)));
    engine::EventSystem::Of(engine);
    engine.Frame();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    int step = 0;
    for (auto _ : state) {
        motion.motion.x = 50 + (step * 37) % 1180;
        motion.motion.y = 50 + (step * 53) % 620;
        ++step;
        benchmark::DoNotOptimize(input.HandleSdlEvent(motion));
    }
}

// Four runners, the local one third, past its tutorial races.
std::shared_ptr<rampion::JoinMatchMessage> FourRunnerMatch() {
    auto match = std::make_shared<rampion::JoinMatchMessage>();
    match->myIndex = 2;
    const char* const types[] = {"BIG_TUMBLEWEED", "LISETTE", "HAEBERLE", "SEPPERL"};
    for (int index = 0; index < 4; ++index) {
        rampion::PlayerProperties runner;
        runner.index = index;
        runner.type = types[index];
        runner.nickname = "Runner " + std::to_string(index);
        match->players.push_back(runner);
    }
    return match;
}

std::string Clock(int seconds) {
    const auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return two(seconds / 60) + ":" + two(seconds % 60);
}

// range(0): 1 when the null renderer builds frames (a window), 0 as a bot runs.
void BM_RaceCanvasFrame(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    rampion::GameData data;
    data.LevelFinishedCount = 3;
    const std::shared_ptr<rampion::JoinMatchMessage> match = FourRunnerMatch();
    rampion::UIController::SetGameDataSource([&data]() -> rampion::GameData& { return data; });
    rampion::UIController::SetMatchSource([match] { return std::shared_ptr<const rampion::JoinMatchMessage>(match); });
    {
        engine::EngineConfig config;
        config.fixedDeltaTime = 1.0f / 60.0f;
        engine::Engine engine(config);
        engine::RenderSystem::Of(engine);  // a level's renderers make it; the canvas alone does not
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine));
        if (null) null->SetWantsFrames(state.range(0) != 0);
        engine::InputService& input = engine::InputService::Of(engine);
        engine.CreateScene("Wildwest");
        content::ui::RegisterConnectedPlayerTemplates(engine);
        content::ui::BuildRaceCanvas(match.get());
        engine.Frame();
        using rampion::NotificationCenter;
        NotificationCenter::Publish(rampion::CountDownStartedEvent());
        NotificationCenter::Publish(rampion::GameStartedEvent());
        constexpr int kTrack = 1200;
        NotificationCenter::Publish(rampion::TotalDistanceEvent(kTrack, 90));
        // The countdown's screen fades out and the display's fades in before the race's frames.
        for (int i = 0; i < 120; ++i) engine.Frame();

        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        long frame = 0;
        for (auto _ : state) {
            const float meter = static_cast<float>(frame % kTrack);
            NotificationCenter::Publish(rampion::CurrentDistanceEvent(kTrack - static_cast<int>(meter)));
            NotificationCenter::Publish(rampion::CurrentTimeEvent(Clock(static_cast<int>(frame / 60))));
            NotificationCenter::Publish(rampion::PlayerCollectedCoinEvent(static_cast<int>(frame / 7)));
            NotificationCenter::Publish(rampion::CurrentMeterEvent(meter));
            for (int other : {0, 1, 3})
                NotificationCenter::Publish(rampion::OtherPlayerCurrentMeterEvent(other, meter * (0.9f + 0.05f * other)));
            motion.motion.x = static_cast<int>(40 + (frame * 37) % 1200);
            motion.motion.y = static_cast<int>(40 + (frame * 53) % 640);
            benchmark::DoNotOptimize(input.HandleSdlEvent(motion));
            engine.Frame();
            ++frame;
        }
        // What the last frame drew of the canvas, to show the display was there.
        if (null) {
            long texts = 0;
            for (const engine::OverlayItem& item : null->overlay()) texts += item.glyphs.empty() ? 0 : 1;
            state.counters["overlay_items"] = static_cast<double>(null->overlay().size());
            state.counters["texts"] = static_cast<double>(texts);
        }
    }
    rampion::UIController::SetGameDataSource(nullptr);
    rampion::UIController::SetMatchSource(nullptr);
}

}  // namespace

BENCHMARK(BM_RaceCanvasFrame)->ArgName("frames")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractFocusedMenu)->Arg(12)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerOverMenu)->Arg(12)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
