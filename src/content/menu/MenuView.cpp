#include "content/menu/MenuView.h"

#include "content/look/Backdrop.h"
#include "content/look/LevelLook.h"
#include "content/look/Scenery.h"
#include "content/look/SceneryKit.h"
#include "content/menu/DriftingCamera.h"
#include "content/menu/MenuHero.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "shared/match/LevelType.h"

namespace content::menu {

namespace {

using engine::GameObject;
using engine::PrimitiveMesh;

// In front of the hero, a little to the side and above its eyes, looking at its chest: the
// character fills the middle of the picture with the street behind. The view looks along +z, the
// way the race cameras do, so the sun lights what it sees and the level's far mesas stand behind.
constexpr glm::vec3 kCameraPosition{-0.7f, 2.2f, -6.0f};
constexpr glm::vec3 kAimOffset{0.0f, 1.0f, 0.0f};
constexpr float kFieldOfView = 45.0f;

}  // namespace

void BuildMenuView(GameObject* camera) {
    // The first level's air and street.
    const std::string level = rampion::LevelType::GetClientTypeByIndex(0);
    look::AddLevelAir(level, camera);
    GameObject* stage = GameObject::Create(kMenuStageObject);
    // The street corner is laid out facing +z: turned round, it faces the camera.
    stage->transform().localRotation = look::Turn(180.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    const look::PropBuilder b{stage, level};
    b.Part("Ground", PrimitiveMesh::Cylinder, "Menu Ground", "#D9A066", {0.0f, -0.05f, 0.0f}, {80.0f, 0.1f, 80.0f});
    b.Part("Stage", PrimitiveMesh::Cylinder, "Menu Stage", "#8B5A2B", {0.0f, kStageHeight / 2.0f, 0.0f},
           {4.0f, kStageHeight, 4.0f});
    b.Part("Stage Rim", PrimitiveMesh::Cylinder, "Menu Stage Rim", "#6B4226", {0.0f, kStageHeight / 2.0f - 0.02f, 0.0f},
           {4.3f, kStageHeight - 0.02f, 4.3f});
    look::AddMenuStageScenery(*stage);
    look::AddLevelBackdrop(level);

    GameObject* hero = GameObject::Create(kHeroObject);
    hero->transform().localPosition = {0.0f, kStageHeight, 0.0f};
    // Turned a little towards the camera's side, so the figure shows some depth.
    hero->transform().localRotation = look::Turn(195.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    hero->AddComponent<MenuHero>();

    if (camera != nullptr && camera->GetComponent<engine::CameraBrain>() == nullptr)
        camera->AddComponent<engine::CameraBrain>();
    GameObject* view = GameObject::Create(kMenuCameraObject);
    view->transform().localPosition = kCameraPosition;
    auto* virtualCamera = view->AddComponent<engine::VirtualCamera>();
    virtualCamera->lookAt = hero;
    virtualCamera->lookAtOffset = kAimOffset;
    virtualCamera->aimDamping = 0.3f;
    virtualCamera->lens.fieldOfView = kFieldOfView;
    view->AddComponent<DriftingCamera>();
}

}  // namespace content::menu
