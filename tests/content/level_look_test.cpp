// What a race on each level puts on the screen, seen through the null renderer's last frame: the
// level's own sun, fog and sky, and mesh renderers on the tiles, obstacles, pickups and all four
// runners, with no error in the log. Also the templates' looks: every obstacle collider is drawn at
// its size, and the ten characters differ in outline.
#include <gtest/gtest.h>

#include "support/GameScenesFixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "content/Scenes.h"
#include "content/look/LevelLook.h"
#include "content/look/RunnerLook.h"
#include "content/track/LevelTrack.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/foundation/NotificationCenter.h"
#include "game/match/GameController.h"
#include "game/match/SceneController.h"
#include "game/opponents/ServerSimulator.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "game/presentation/LightColorAnimation.h"
#include "game/runner/Player.h"
#include "game/runner/PlayerController.h"
#include "shared/match/LevelType.h"
#include "shared/match/PlayerType.h"
#include "shared/net/LobbyMessages.h"
#include "shared/track/TrackContent.h"

namespace {

using engine::GameObject;

class LevelLookTest : public testing_support::GameScenesTest {
protected:
    LevelLookTest() : GameScenesTest("level-look") {}
    static std::shared_ptr<const rampion::JoinMatchMessage> FourRunners(const std::string& level) {
        return Assignment({.id = "look", .level = level, .probability = 80, .myIndex = 1,
                           .players = {Runner(0, "ZWACKY"), Runner(1, "ANSGAR", "Outfit 2"), Runner(2, "PINN", "Outfit 3"),
                                       Runner(3, "GOESTA")}});
    }
    engine::NullRenderBackend& Null() {
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
        EXPECT_NE(null, nullptr);
        return *null;
    }
    // Instances of the last frame whose material name starts with `prefix`.
    std::size_t InstancesNamed(const std::string& prefix) {
        std::size_t count = 0;
        for (const engine::DrawBatch& batch : Null().lastFrame().batches)
            if (batch.material.name.rfind(prefix, 0) == 0) count += batch.transforms.size();
        return count;
    }
};

TEST_F(LevelLookTest, EveryLevelDrawsItsAirTrackPickupsAndFourRunnersWithoutError) {
    engine::LogCapture capture;
    BootToMenu();
    TakeOverTheLobby();
    Frames(1);
    std::set<std::tuple<float, float, float>> skies;
    for (const std::string& level : content::LevelSceneNames()) {
        capture.Clear();
        rampion::NotificationCenter::Publish(rampion::FindMatchEvent("WILD_WEST", "TAMAREK", "Outfit 1"));
        rampion::NotificationCenter::Publish(rampion::JoinMatchEvent(FourRunners(level)));
        Frames(60);
        ASSERT_EQ(engine_->activeScene()->name(), level);
        const engine::RenderFrame& frame = Null().lastFrame();
        ASSERT_TRUE(frame.hasCamera) << level;

        // The level's own air.
        const content::look::LevelPalette& palette = content::look::PaletteOf(level);
        EXPECT_EQ(palette.level, level) << "every level has a palette of its own";
        // A sun that breathes (its light animated) starts from the palette's light and varies
        // around it; any other sun shines exactly the palette's.
        const auto* breathing = engine::Find("Sun")->GetComponent<rampion::LightColorAnimation>();
        if (breathing) {
            EXPECT_EQ(breathing->originalColor, palette.sun) << level;
            EXPECT_EQ(breathing->originalIntensity, palette.sunIntensity) << level;
            const auto* sun = engine::Find("Sun")->GetComponent<engine::Light>();
            EXPECT_EQ(frame.light.radiance, glm::vec3(sun->color) * sun->intensity) << level;
        } else {
            EXPECT_EQ(frame.light.radiance, glm::vec3(palette.sun) * palette.sunIntensity) << level;
        }
        EXPECT_LT(frame.light.direction.y, 0.0f) << level << ": the sun shines down";
        EXPECT_TRUE(frame.fog.enabled) << level;
        EXPECT_EQ(frame.fog.color, glm::vec3(palette.fog)) << level;
        EXPECT_EQ(frame.ambientColor, palette.ambient) << level;
        EXPECT_EQ(frame.camera.backgroundColor, palette.skyHorizon) << level;
        skies.insert({frame.camera.backgroundColor.r, frame.camera.backgroundColor.g, frame.camera.backgroundColor.b});

        // The track, its obstacles and pickups.
        const content::look::LevelMaterials& materials = content::look::MaterialsOf(level);
        EXPECT_GT(Null().InstancesOf(*materials.ground), 0u) << level;
        EXPECT_GT(Null().InstancesOf(*materials.laneMark), Null().InstancesOf(*materials.ground)) << level;
        EXPECT_GT(Null().InstancesOf(*materials.edge), 0u) << level;
        EXPECT_GT(Null().InstancesOf(*materials.block) + Null().InstancesOf(*materials.low) +
                      Null().InstancesOf(*materials.high),
                  0u)
            << level;
        EXPECT_GT(Null().InstancesOf(*content::look::Pickups().coin), 0u) << level;

        // Four runners: three opponents and the local one, each with its shadow.
        EXPECT_GT(InstancesNamed("Runner Local"), 5u) << level;
        EXPECT_GT(InstancesNamed("Runner") - InstancesNamed("Runner Local"), 15u) << level;
        EXPECT_EQ(frame.shadows.size(), 4u) << level;
        // Scenery included, few enough shapes and batches for software GL at full rate.
        EXPECT_LT(frame.instanceCount(), 900u) << level;
        EXPECT_LT(frame.batches.size(), 90u) << level;
        std::printf("[ look ] %s: %zu instances in %zu batches\n", level.c_str(), frame.instanceCount(),
                    frame.batches.size());

        for (const auto& entry : capture.Entries())
            EXPECT_NE(entry.level, engine::LogLevel::Error) << level << ": " << entry.text;
    }
    EXPECT_EQ(skies.size(), content::LevelSceneNames().size()) << "each level has a sky of its own";
}

// A shape hidden inside another or drawn at the wrong size would mislead the player about the way
// past: each collider box of every obstacle is drawn by one box exactly its size and place.
TEST_F(LevelLookTest, EveryObstacleColliderIsDrawnAtItsSizeUnderTheModel) {
    for (const std::string& level : content::LevelSceneNames()) {
        content::BuildLevelTrack(level);
        const auto track = rampion::LoadTrackContentFile(
            rampion::LevelContentPath(rampion::DefaultAssetDirectory(), level));
        for (const rampion::ObstacleTemplate& obstacle : track.obstacles) {
            const GameObject* root = engine_->LoadTemplate(content::ObstacleTemplatePath(level, obstacle.name));
            ASSERT_NE(root, nullptr) << level << " " << obstacle.name;
            std::vector<std::pair<const GameObject*, const std::vector<rampion::Box>*>> pieces = {{root, &obstacle.colliders}};
            for (const rampion::ObstaclePart& part : obstacle.parts)
                pieces.push_back({root->FindChildByPath(part.name), &part.colliders});
            for (const auto& [piece, boxes] : pieces) {
                ASSERT_NE(piece, nullptr) << obstacle.name;
                engine::Transform* model = piece->transform().Find(content::kObstacleModel);
                ASSERT_NE(model, nullptr) << obstacle.name;
                ASSERT_EQ(model->childCount(), static_cast<int>(boxes->size())) << level << " " << obstacle.name;
                for (int i = 0; i < model->childCount(); ++i) {
                    const engine::Transform* shape = model->GetChild(i);
                    const auto* renderer = shape->gameObject()->GetComponent<engine::MeshRenderer>();
                    ASSERT_NE(renderer, nullptr);
                    EXPECT_EQ(renderer->mesh, engine::PrimitiveMesh::Box);
                    EXPECT_EQ(shape->localScale, (*boxes)[i].size) << obstacle.name;
                    EXPECT_EQ(shape->localPosition, (*boxes)[i].center) << obstacle.name;
                }
            }
        }
    }
}

// The shape of each figure (its parts' names) differs between the ten characters, and the three
// outfits of one character differ in colour or parts.
TEST(RunnerLook, TenCharactersTenSilhouettesAndThreeDistinctOutfits) {
    engine::Engine engine;
    std::set<std::multiset<std::string>> silhouettes;
    std::set<std::string> baseColours;
    for (const std::string& character : rampion::PlayerType::GetClientValues()) {
        std::set<std::vector<float>> outfits;
        for (const char* outfit : {"Outfit 1", "Outfit 2", "Outfit 3"}) {
            auto model = GameObject::CreateDetached("Model");
            content::look::BuildRunnerFigure(*model, character, outfit, false);
            std::multiset<std::string> parts;
            std::vector<float> look;
            // The parts hang from the pivots the poses turn; every part is drawn.
            for (const engine::MeshRenderer* renderer : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
                const GameObject* part = renderer->gameObject();
                parts.insert(part->name());
                ASSERT_NE(renderer->material, nullptr) << character << " " << part->name();
                look.insert(look.end(), {renderer->material->color.r, renderer->material->color.g,
                                         renderer->material->color.b});
            }
            outfits.insert(look);
            if (std::string(outfit) == "Outfit 1") silhouettes.insert(parts);
        }
        EXPECT_EQ(outfits.size(), 3u) << character;
        const glm::vec4 main = content::look::ColorsOf(character).main;
        baseColours.insert(std::to_string(main.r) + std::to_string(main.g) + std::to_string(main.b));
    }
    EXPECT_EQ(silhouettes.size(), 10u);
    EXPECT_EQ(baseColours.size(), 10u);
}

}  // namespace
