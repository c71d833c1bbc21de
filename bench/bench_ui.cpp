// Cost of the interface's controls on the CPU: extracting a menu of buttons with one focused
// (tints, growth and outline worked out each frame), and the pointer moving over it (each move
// finds the control under it among the drawn rectangles).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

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

}  // namespace

BENCHMARK(BM_ExtractFocusedMenu)->Arg(12)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerOverMenu)->Arg(12)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
