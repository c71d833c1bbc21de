// Cost of the 2D layer on the CPU: laying out one HUD text, a frame of nicknames in several
// scripts, and extracting a race HUD (four progress bars with names, points, distance and time, a
// rounded panel) with three world labels each frame, headless. The layout is redone every frame,
// so it must stay far below a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/overlay/FontLibrary.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "engine/render/overlay/WorldLabel.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::GameObject;

void BM_LayoutHudText(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::FontLibrary fonts;
    // Without the font there is nothing to measure. SkipWithError only marks the run as failed and
    // does not leave the function, so the return is needed.
    if (!fonts.available(engine::FontStyle::Bold)) {
        state.SkipWithError("no DejaVu fonts");
        return;
    }
    // One layout in the same style and size before the loop, so that first-use work for this font
    // is not timed.
    fonts.Layout("warm", engine::FontStyle::Bold, 28.0f, 1.0f, {0, 0}, {300, 40}, engine::TextAnchor::MiddleLeft);
    for (auto _ : state) {
        auto layout = fonts.Layout("Punkte: 12 345", engine::FontStyle::Bold, 28.0f, 1.0f, {0, 0}, {300, 40},
                                   engine::TextAnchor::MiddleLeft, 2.0f);
        // The glyphs are otherwise unused; this keeps the compiler from dropping the layout as
        // dead work.
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
}

// Nicknames in Latin, Cyrillic, Greek, one letter DejaVu lacks and one no font has, after a
// first frame baked their letters: later frames bake and search nothing.
void BM_LayoutMixedScriptFrame(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::FontLibrary fonts;
    if (!fonts.available(engine::FontStyle::Bold)) {
        state.SkipWithError("no DejaVu fonts");
        return;
    }
    const char* const names[] = {"Zwacky", "Jörg ß", "Жанна", "Ελένη", "Дмитрий 7", "Σοφία ✓",
                                 "\xF0\x9D\x90\x80lex", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xF4\x8F\xBF\xBD!"};
    const auto frame = [&] {
        std::size_t glyphs = 0;
        for (const char* name : names)
            glyphs += fonts.Layout(name, engine::FontStyle::Bold, 22.0f, 1.0f, {0, 0}, {300, 40},
                                   engine::TextAnchor::LowerCenter, 2.0f)
                          .glyphs.size();
        return glyphs;
    };
    frame();
    for (auto _ : state) benchmark::DoNotOptimize(frame());
}

void BM_ExtractRaceHud(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    engine::RenderSystem& render = engine::RenderSystem::Of(engine);
    engine::RenderServer& server = engine::RenderServer::Of(engine);
    engine.CreateScene("Hud");
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::UiCanvas>()->referenceHeight = 720.0f;
    // Each text becomes an object of its own under the canvas, with a rectangle of 260 by 40 at
    // the given position. Every one is bold and outlined, so all of them bring the same kind of
    // work to the extraction.
    const auto text = [&](const char* value, glm::vec2 at) {
        GameObject* object = GameObject::Create(value, canvas);
        object->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, at, {260, 40});
        auto* label = object->AddComponent<engine::UiText>(value);
        label->bold = true;
        label->outlineWidth = 2.0f;
    };
    GameObject* panel = GameObject::Create("Panel", canvas);
    panel->AddComponent<engine::UiRect>()->Place({0, 0}, {0, 0}, {10, 10}, {300, 150});
    panel->AddComponent<engine::UiImage>()->cornerRadius = 12.0f;
    text("Punkte: 12 345", {20, 20});
    text("1.234 m", {20, 60});
    text("01:23", {20, 100});
    for (int runner = 0; runner < 4; ++runner) {
        GameObject* bar = GameObject::Create("Bar", canvas);
        // The rows are 30 apart and the bars 20 high, which leaves a gap of 10: the offsets are
        // 20, 50, 80 and 110. The name added below uses the same vertical offset as its bar.
        bar->AddComponent<engine::UiRect>()->Place({1, 0}, {1, 0}, {-20, 20.0f + 30.0f * runner}, {300, 20});
        // Fills of 0.2, 0.4, 0.6 and 0.8, so no bar is empty or full and each has a different
        // length.
        bar->AddComponent<engine::UiImage>()->fillAmount = 0.2f * static_cast<float>(runner + 1);
        text("Läufer", {900, 20.0f + 30.0f * runner});
    }
    for (int opponent = 0; opponent < 3; ++opponent) {
        GameObject* head = GameObject::Create("Opponent");
        // The three heads stand side by side at x = -1.5, 0 and 1.5, all at the same depth. They
        // are not children of the canvas, since their labels belong to the world.
        head->transform().SetPosition({-1.5f + 1.5f * static_cast<float>(opponent), 0.0f, 6.0f});
        head->AddComponent<engine::WorldLabel>()->text = "Gegner " + std::to_string(opponent);
    }
    // Read once, so the untimed extraction and the timed ones work on the same surface.
    const engine::DrawingSurface surface = server.surface();
    render.Extract(surface);  // the atlases are baked once, not measured
    for (auto _ : state) {
        // Only the extraction is timed, as the loop never calls engine.Frame(). The frame is a new
        // object in each iteration, so making and destroying it is part of the cost.
        engine::RenderFrame frame = render.Extract(surface);
        benchmark::DoNotOptimize(frame.overlay.data());
    }
}

}  // namespace

BENCHMARK(BM_LayoutHudText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutMixedScriptFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractRaceHud)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
