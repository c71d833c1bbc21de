// Track generation time against track length: the work per tile is bounded, so the time must
// grow linearly with the number of tiles.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "shared/track/TrackContent.h"
#include "shared/track/TrackGenerator.h"

namespace {

const rampion::TrackContent& Level() {
    static const rampion::TrackContent content =
        rampion::LoadTrackContentFile(rampion::LevelContentPath(RR_DEFAULT_ASSET_DIR, "Wildwest"));
    return content;
}

void BM_TrackGeneration(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    const rampion::TrackContent& content = Level();
    rampion::TrackSettings settings;
    settings.tileCount = static_cast<int>(state.range(0));
    int32_t seed = 1;
    for (auto _ : state) {
        rampion::TrackGenerator generator(content, settings, seed, seed * 7 + 3);
        const rampion::TrackPlan& plan = generator.Generate();
        benchmark::DoNotOptimize(plan.positions.data());
        ++seed;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_TrackGeneration)->Arg(80)->Arg(8000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
