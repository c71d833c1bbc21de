// Cost of the render extraction alone (no drawing): what the scene hands the renderer each frame,
// for a crowd of jointed figures (a figure: 16 drawn parts up to five levels deep, as runners are
// built) standing on a track of 1,000 loose pieces. The figures' parts share the matrices above
// them, so this is where working out a world matrix more than once a frame would show.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

engine::GameObject* Part(const char* name, engine::GameObject* parent, glm::vec3 offset,
                         const std::shared_ptr<engine::Material>& material) {
    engine::GameObject* part = engine::GameObject::Create(name, parent);
    part->transform().localPosition = offset;
    part->transform().SetLocalEulerAngles({7.0f, 11.0f, 3.0f});
    part->AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box, material);
    return part;
}

// Hips, spine and head; two legs and two arms of three segments each below them.
void Figure(int index, const std::shared_ptr<engine::Material>& material) {
    engine::GameObject* root = engine::GameObject::Create("Figure " + std::to_string(index));
    root->transform().localPosition = {static_cast<float>(index % 8), 0.0f, static_cast<float>(index / 8)};
    engine::GameObject* hips = Part("Hips", root, {0.0f, 1.0f, 0.0f}, material);
    engine::GameObject* spine = Part("Spine", hips, {0.0f, 0.3f, 0.0f}, material);
    Part("Head", spine, {0.0f, 0.5f, 0.0f}, material);
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject* thigh = Part("Thigh", hips, {0.15f * side, -0.1f, 0.0f}, material);
        Part("Foot", Part("Shin", thigh, {0.0f, -0.45f, 0.0f}, material), {0.0f, -0.45f, 0.1f}, material);
        engine::GameObject* arm = Part("Upper Arm", spine, {0.25f * side, 0.4f, 0.0f}, material);
        Part("Hand", Part("Forearm", arm, {0.0f, -0.3f, 0.0f}, material), {0.0f, -0.3f, 0.0f}, material);
    }
}

void BM_ExtractFiguresOnATrack(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine engine;
    const auto material = engine::Material::Create({0.8f, 0.2f, 0.2f, 1.0f}, "figure");
    const auto track = engine::Material::Create({0.5f, 0.5f, 0.5f, 1.0f}, "track");
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* piece = engine::GameObject::Create("Piece " + std::to_string(i));
        piece->transform().localPosition = {0.0f, 0.0f, static_cast<float>(i)};
        piece->AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box, track);
    }
    const int figures = static_cast<int>(state.range(0));
    for (int i = 0; i < figures; ++i) Figure(i, material);
    engine::RenderSystem& render = engine::RenderSystem::Of(engine);
    const engine::DrawingSurface surface{1280, 720, 1280, 720};
    std::size_t instances = 0;
    for (auto _ : state) {
        const engine::RenderFrame frame = render.Extract(surface);
        instances = frame.instanceCount();
        benchmark::DoNotOptimize(frame.batches.data());
    }
    state.counters["instances"] = static_cast<double>(instances);
}

}  // namespace

BENCHMARK(BM_ExtractFiguresOnATrack)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
