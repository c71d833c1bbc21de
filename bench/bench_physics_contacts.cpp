// Cost of the contact step in a race-like scene: four tiles of tilted ground, obstacles of two
// boxes each and rows of coins moving towards four runners (capsule plus magnet volume) at
// 25 m/s, so that nearly every pair near the runners is swept.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

namespace {

constexpr float kTileLength = 30.0f;
constexpr int kTiles = 4;

engine::GameObject* MakeTile(int index, int coinsPerTile) {
    auto* tile = engine::GameObject::Create("Tile " + std::to_string(index));
    tile->transform().localPosition = {0, 0, kTileLength * static_cast<float>(index)};
    auto* ground = engine::GameObject::Create("Ground", tile);
    // The slab is centred at half the tile's length, 15, and half the height difference of 1.5,
    // which is 0.75. Its tilt is atan(1.5 / 30), about 2.86 degrees; the factor 57.2957795
    // converts radians to degrees.
    ground->transform().localPosition = {0, 0.75f, 15};
    ground->transform().SetLocalEulerAngles({-std::atan2(1.5f, 30.0f) * 57.2957795f, 0, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {9, 0.2f, 30};
    for (int o = 0; o < 3; ++o) {
        auto* obstacle = engine::GameObject::Create("Obstacle", tile);
        const float lane = static_cast<float>(o);
        // One obstacle per lane, staggered along the tile: x = -3, 0 and 3 at z = 5, 14 and 23.
        obstacle->transform().localPosition = {-3.0f + 3.0f * lane, 1, 5.0f + 9.0f * lane};
        for (int b = 0; b < 2; ++b) {
            auto* box = obstacle->AddComponent<engine::BoxCollider>();
            box->size = {1.5f, 1, 0.2f};
            // The second box sits directly on the first: both are 1 high, with centres at 0 and 1,
            // so together they span -0.5 to 1.5 around the obstacle's origin.
            box->center = {0, static_cast<float>(b), 0};
        }
    }
    for (int c = 0; c < coinsPerTile; ++c) {
        auto* coin = engine::GameObject::Create("Coin", tile);
        coin->SetTag("Collectible");
        // The coins change lane in turn and are spread evenly over the tile. With 10 coins they
        // are 3 apart, the last at z = 27; with 40 they are 0.75 apart.
        coin->transform().localPosition = {static_cast<float>(c % 3) * 3.0f - 3.0f, 1.5f,
                                           static_cast<float>(c) * kTileLength / static_cast<float>(coinsPerTile)};
        auto* sphere = coin->AddComponent<engine::SphereCollider>();
        sphere->radius = 0.5f;
        sphere->isTrigger = true;
    }
    return tile;
}

struct TrackMover : engine::ComponentOf<TrackMover> {
    std::vector<engine::GameObject*> tiles;
    void Update() override {
        for (auto* tile : tiles) {
            glm::vec3& p = tile->transform().localPosition;
            p.z -= 25.0f * engine::Time::deltaTime();
            // Moves the tile behind the others by adding the whole track length, 120, instead of
            // setting a fixed position. A tile at -30.4 goes to 89.6, so the overshoot is kept and
            // no gap opens between tiles.
            if (p.z < -kTileLength) p.z += kTileLength * kTiles;
        }
    }
};

struct CoinCounter : engine::ComponentOf<CoinCounter> {
    long touches = 0;
    void OnTriggerEnter(engine::Collider&) override { ++touches; }
};

void BM_ContactStep(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);
    const int coinsPerTile = static_cast<int>(state.range(0));
    const int frames = 2000;
    double total = 0.0;
    long touches = 0;
    for (auto _ : state) {
        engine::Engine engine;
        auto* mover = engine::GameObject::Create("Track")->AddComponent<TrackMover>();
        for (int t = 0; t < kTiles; ++t) mover->tiles.push_back(MakeTile(t, coinsPerTile));
        std::vector<CoinCounter*> counters;
        for (int r = 0; r < 4; ++r) {
            auto* runner = engine::GameObject::Create("Runner " + std::to_string(r));
            // The runners stand at x = -3, -1, 1 and 3, each one unit further along z than the one
            // before.
            runner->transform().localPosition = {static_cast<float>(r) * 2.0f - 3.0f, 1, static_cast<float>(r)};
            runner->AddComponent<engine::Rigidbody>();
            auto* capsule = runner->AddComponent<engine::CapsuleCollider>();
            capsule->isTrigger = true;
            capsule->center = {0, 1, 0};
            // A child of the runner, so the volume keeps its place around it.
            auto* magnet = engine::GameObject::Create("Magnet", runner);
            auto* volume = magnet->AddComponent<engine::SphereCollider>();
            volume->radius = 4.0f;
            volume->isTrigger = true;
            counters.push_back(runner->AddComponent<CoinCounter>());
        }
        engine::PhysicsWorld& world = engine::PhysicsWorld::Of(engine);
        engine.Frame();  // everything awake and enabled
        const auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            // Only the contact step is timed: move the track as a frame would, then step.
            mover->Update();
            world.Contacts();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        total += seconds;
        // Read here, while this iteration's engine still exists. The counters are not reset after
        // the untimed frame, so touches from that frame are included.
        for (auto* counter : counters) touches += counter->touches;
    }
    const double steps = static_cast<double>(frames) * static_cast<double>(state.iterations());
    // Three iterations of 2,000 steps make 6,000, so a total of 0.6 s would be 100 us per step.
    state.counters["us_per_step"] = total * 1e6 / steps;
    // Per tile there is one ground box, six obstacle boxes and the coins; the 8 are the four
    // capsules and four magnet volumes. This gives 76 colliders for 10 coins and 196 for 40. Keep
    // it in step with the scene built above, because nothing counts the real colliders.
    state.counters["colliders"] = static_cast<double>(kTiles * (1 + 6 + coinsPerTile) + 8);
    state.counters["touches_per_run"] = static_cast<double>(touches) / static_cast<double>(state.iterations());
}

}  // namespace

// The arguments are coins per tile, not coins in all.
BENCHMARK(BM_ContactStep)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_MAIN();
