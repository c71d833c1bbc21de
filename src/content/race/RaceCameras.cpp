#include "content/race/RaceCameras.h"

#include <string_view>

#include <glm/glm.hpp>

#include "content/race/OrbitingOffset.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/CameraBlendingController.h"

namespace content::race {
namespace {

struct CameraSetting {
    const char* name;
    // Where the camera stands relative to the runner's model, and the point it looks at.
    glm::vec3 offset;
    glm::vec3 lookAhead;
    float fieldOfView;
    // Seconds a blend to this camera takes.
    float blendTime;
};

// Behind and above the runner, looking ahead down the track; the jump camera a little higher and
// wider, so a jump does not lift the runner out of the picture; "Idle" off to the side and in
// front, circling slowly: a calm view of the runner that no longer races.
constexpr CameraSetting kCameras[] = {
    {kStartCamera, {0.0f, 2.5f, -5.0f}, {0.0f, 1.0f, 8.0f}, 60.0f, 1.0f},
    {kJumpCamera, {0.0f, 3.5f, -6.0f}, {0.0f, 1.0f, 8.0f}, 66.0f, 0.5f},
    {kIdleCamera, {4.0f, 2.0f, 5.0f}, {0.0f, 1.0f, 0.0f}, 50.0f, 2.0f},
};

// Seconds in which a camera closes most of the way to where it should be: enough to take the
// jolt out of lane changes, little enough to keep the runner in the middle.
constexpr float kPositionDamping = 0.15f;
constexpr float kAimDamping = 0.1f;

}  // namespace

rampion::CameraBlendingController* BuildRaceCameras() {
    engine::GameObject* root = engine::GameObject::Create(kRaceCamerasObject);
    // The controller reads its cameras when it is switched on: it waits until they are there.
    root->SetActive(false);
    auto* controller = root->AddComponent<rampion::CameraBlendingController>();
    for (const CameraSetting& setting : kCameras) {
        engine::GameObject* object = engine::GameObject::Create(setting.name, root);
        object->transform().localPosition = setting.offset;
        auto* camera = object->AddComponent<engine::VirtualCamera>();
        camera->joinsPriorityList = false;
        camera->followOffset = setting.offset;
        camera->offsetSpace = engine::VirtualCamera::OffsetSpace::World;
        camera->lookAtOffset = setting.lookAhead;
        camera->positionDamping = kPositionDamping;
        camera->aimDamping = kAimDamping;
        camera->lens.fieldOfView = setting.fieldOfView;
        if (std::string_view(setting.name) == kIdleCamera) object->AddComponent<OrbitingOffset>();
        controller->virtualCameras.emplace_back(camera);
        controller->blendTimes.push_back(setting.blendTime);
    }
    root->SetActive(true);
    return controller;
}

}  // namespace content::race
