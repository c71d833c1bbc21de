// The menu's view behind the interface: a camera films the selected character on its stage, drifts
// slowly while keeping the character in the middle of the picture, and the figure follows the
// player's choice of character and outfit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "content/Scenes.h"
#include "content/menu/MenuHero.h"
#include "content/menu/MenuView.h"
#include "content/runner/RunnerAnimation.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderServer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Engine.h"
#include "game/persistence/StorageController.h"
#include "game/persistence/StorageManager.h"
#include "support/GameScenesFixture.h"

namespace {

using engine::GameObject;

class MenuViewTest : public testing_support::GameScenesTest {
protected:
    MenuViewTest() : GameScenesTest("menu-view") {}

    void LoadMenu() {
        engine_->LoadScene(content::kBootScene);
        ASSERT_TRUE(FramesUntil([this] {
            return engine_->activeScene() != nullptr && engine_->activeScene()->name() == content::kMenuScene &&
                   engine::Find(content::menu::kHeroObject) != nullptr;
        }));
        Frames(5);
    }
    std::size_t HeroInstances() {
        auto* null = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderServer::Of(*engine_));
        EXPECT_NE(null, nullptr);
        std::size_t count = 0;
        if (null)
            for (const engine::DrawBatch& batch : null->lastFrame().batches)
                if (batch.material.name.rfind("Runner Local", 0) == 0) count += batch.transforms.size();
        return count;
    }
    // How far off the middle of the picture the hero's chest is, degrees.
    static float HeroOffCentreDegrees(const engine::Transform& camera, const GameObject& hero) {
        const glm::vec3 forward = camera.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        const glm::vec3 toHero = glm::normalize(hero.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) - camera.position());
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(forward), toHero), -1.0f, 1.0f)));
    }

    engine::LogCapture log;
};

TEST_F(MenuViewTest, ACameraFilmsTheSelectedHeroOnItsStageAndDriftsSlowly) {
    LoadMenu();
    GameObject* cameraObject = engine::Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    auto* camera = cameraObject->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->isActiveAndEnabled());
    auto* brain = cameraObject->GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    const GameObject* menuCamera = engine::Find(content::menu::kMenuCameraObject);
    ASSERT_NE(menuCamera, nullptr);
    EXPECT_EQ(brain->liveCamera(), menuCamera->GetComponent<engine::VirtualCamera>());

    // The hero: the player's character, drawn, standing easy.
    GameObject* hero = engine::Find(content::menu::kHeroObject);
    ASSERT_NE(hero, nullptr);
    const rampion::GameData& game = rampion::StorageController::Instance()->GameData();
    EXPECT_EQ(hero->GetComponent<content::menu::MenuHero>()->character(), game.PlayerName);
    EXPECT_GT(HeroInstances(), 5u);
    const auto* animator = hero->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentStateName(), content::runner::kAnimIdle);
    EXPECT_NE(engine::Find(content::menu::kMenuStageObject), nullptr);

    // Over ten seconds the view moves, a little, and the hero stays in the middle of it.
    const glm::vec3 start = cameraObject->transform().position();
    float travelled = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Frames(60);
        travelled = std::max(travelled, glm::distance(cameraObject->transform().position(), start));
        EXPECT_LT(HeroOffCentreDegrees(cameraObject->transform(), *hero), 5.0f);
    }
    EXPECT_GT(travelled, 0.3f);
    EXPECT_LT(travelled, 2.5f);
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

TEST_F(MenuViewTest, TheHeroFollowsThePlayersChoice) {
    LoadMenu();
    GameObject* hero = engine::Find(content::menu::kHeroObject);
    ASSERT_NE(hero, nullptr);
    // As the character screen records a choice.
    rampion::GameData& game = rampion::StorageController::Instance()->GameData();
    game.PlayerName = "Zwacky";
    game.OutfitName = "Outfit 3";
    Frames(2);
    const auto* shown = hero->GetComponent<content::menu::MenuHero>();
    EXPECT_EQ(shown->character(), "Zwacky");
    EXPECT_EQ(shown->outfit(), "Outfit 3");
    // One figure, the new one: Zwacky's big head and the gold outfit's belt.
    int models = 0;
    for (int i = 0; i < static_cast<int>(hero->childCount()); ++i)
        if (hero->child(i)->name() == "Model") ++models;
    EXPECT_EQ(models, 1);
    EXPECT_NE(hero->transform().Find("Model/Figure/Hips/Big Head"), nullptr);
    EXPECT_NE(hero->transform().Find("Model/Figure/Hips/Gold Belt"), nullptr);
    EXPECT_EQ(hero->GetComponentInChildren<engine::Animator>()->CurrentStateName(), content::runner::kAnimIdle);
}

}  // namespace
