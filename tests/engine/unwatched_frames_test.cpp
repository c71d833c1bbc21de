// What a run that nobody watches is spared, and what it must not lose: a backend that wants no
// frames gets none built while the scene plays exactly as a watched one; the lookups kept between
// frames (a state machine's neighbours, a box's inverse matrix) follow the scene when it changes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderServer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

engine::NullRenderBackend& NullOf(engine::Engine& engine) {
    auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(engine));
    EXPECT_NE(null, nullptr) << "a headless engine renders with the null backend";
    return *null;
}

// What a seeded scene with a camera, a box and a spraying particle system leaves after some
// frames: its particles, the next draw of the engine's random source, and the frames drawn.
struct Outcome {
    std::vector<glm::vec3> particles;
    float nextRandom = 0.0f;
    long framesDrawn = 0;
    std::size_t boxesInLastFrame = 0;
};

Outcome Play(bool wantsFrames) {
    engine::EngineConfig config;
    config.fixedDeltaTime = 0.125f;
    config.seed = 5u;
    engine::Engine engine(config);
    NullOf(engine).SetWantsFrames(wantsFrames);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    GameObject::Create("Box")->AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box, nullptr);
    auto* spray = GameObject::Create("Spray")->AddComponent<engine::ParticleSystem>();
    spray->rateOverTime = 20.0f;
    spray->spreadAngle = 90.0f;
    spray->startSpeed = 2.0f;
    spray->Play();
    for (int i = 0; i < 8; ++i) {
        engine::Random::value();  // the game draws from the engine's source every frame
        engine.Frame();
    }
    Outcome outcome;
    for (const engine::Particle& p : spray->particles()) outcome.particles.push_back(p.position);
    outcome.nextRandom = engine::Random::value();
    outcome.framesDrawn = NullOf(engine).framesDrawn();
    outcome.boxesInLastFrame = NullOf(engine).InstancesOf(engine::PrimitiveMesh::Box);
    return outcome;
}

TEST(UnwatchedFrames, ABackendWantingNoFramesGetsNoneWhileTheScenePlaysExactlyAsAWatchedOne) {
    EXPECT_TRUE(engine::NullRenderBackend().wantsFrames()) << "tests inspect the frames unless told otherwise";
    const Outcome watched = Play(true);
    const Outcome unwatched = Play(false);
    EXPECT_EQ(watched.framesDrawn, 8);
    EXPECT_EQ(watched.boxesInLastFrame, 1u);
    EXPECT_EQ(unwatched.framesDrawn, 0);
    EXPECT_EQ(unwatched.boxesInLastFrame, 0u);
    ASSERT_EQ(unwatched.particles.size(), 20u) << "particles still live when nobody draws them";
    EXPECT_EQ(unwatched.particles, watched.particles);
    EXPECT_EQ(unwatched.nextRandom, watched.nextRandom);
}

class UnwatchedFramesTest : public testing_support::EngineTest {};

TEST_F(UnwatchedFramesTest, FramesAreBuiltAgainOnceWanted) {
    engine::NullRenderBackend& null = NullOf(engine());
    GameObject::Create("Box")->AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box, nullptr);
    null.SetWantsFrames(false);
    Frames(3);
    EXPECT_EQ(null.framesDrawn(), 0);
    null.SetWantsFrames(true);
    Frames(1);
    EXPECT_EQ(null.framesDrawn(), 1);
    EXPECT_EQ(null.InstancesOf(engine::PrimitiveMesh::Box), 1u);
}

class Marker : public engine::ComponentOf<Marker> {};

TEST_F(UnwatchedFramesTest, AMachinesKeptLookupsFollowComponentsAddedDestroyedAndObjectsMoved) {
    GameObject* runner = GameObject::Create("Runner");
    auto* machine = runner->AddComponent<engine::StateMachine>("Motion");
    EXPECT_EQ(machine->CachedComponent<Marker>(), nullptr);
    EXPECT_EQ(machine->CachedComponentInChildren<Marker>(), nullptr);

    auto* own = runner->AddComponent<Marker>();
    EXPECT_EQ(machine->CachedComponent<Marker>(), own);
    EXPECT_EQ(machine->CachedComponentInChildren<Marker>(), own);

    engine::Destroy(own);
    Frames(1);
    EXPECT_EQ(machine->CachedComponent<Marker>(), nullptr);

    // A body put under the runner later, switched off: still found, as GetComponentInChildren(true) does.
    GameObject* body = GameObject::Create("Body");
    auto* inBody = body->AddComponent<Marker>();
    body->SetActive(false);
    EXPECT_EQ(machine->CachedComponentInChildren<Marker>(), nullptr);
    body->SetParent(runner);
    EXPECT_EQ(machine->CachedComponentInChildren<Marker>(), inBody);
    EXPECT_EQ(machine->CachedComponent<Marker>(), nullptr) << "the child's is not the runner's own";

    body->SetParent(nullptr);
    EXPECT_EQ(machine->CachedComponentInChildren<Marker>(), nullptr);
}

TEST_F(UnwatchedFramesTest, ARayFindsABoxWhereItIsNowAfterItMoved) {
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<engine::BoxCollider>();
    Frames(1);
    const unsigned everything = ~0u;
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, everything));
    EXPECT_FLOAT_EQ(hit.point.y, 0.5f);
    box->transform().localPosition = {0, 2, 0};
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, everything));
    EXPECT_FLOAT_EQ(hit.point.y, 2.5f);
    box->transform().localScale = {1, 3, 1};
    ASSERT_TRUE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, everything));
    EXPECT_FLOAT_EQ(hit.point.y, 3.5f);
    box->transform().localPosition = {5, 0, 0};
    EXPECT_FALSE(engine::Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, everything));
}

}  // namespace
