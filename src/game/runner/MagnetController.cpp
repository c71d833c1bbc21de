#include "game/runner/MagnetController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/SceneObjectUtils.h"
#include "game/track/MoveCollectibleToPlayer.h"

namespace rampion {

namespace {
// The reach is centred on the runner's middle rather than its feet.
constexpr glm::vec3 kVolumeCentre{0.0f, 1.0f, 0.0f};
}  // namespace

MagnetController* MagnetController::CreateVolume(engine::GameObject& runner, float radius) {
    engine::GameObject* volume = engine::GameObject::Create(kVolumeName, &runner);
    volume->AddComponent<engine::Rigidbody>();
    auto* reach = volume->AddComponent<engine::SphereCollider>();
    reach->isTrigger = true;
    reach->center = kVolumeCentre;
    reach->radius = radius;
    return volume->AddComponent<MagnetController>();
}

void MagnetController::Start() {
    NotificationCenter::Subscribe<&MagnetController::OnPlayerCollectedMagnetBuff>(this);
}

void MagnetController::OnDisable() {
    // Switching off ends the timer with the component's other routines; without it the magnet
    // would stay on for good.
    magnetIsActive = false;
    deactivateMagnetBuff_ = {};
}

void MagnetController::OnDestroy() {
    NotificationCenter::Unsubscribe<&MagnetController::OnPlayerCollectedMagnetBuff>(this);
}

void MagnetController::OnPlayerCollectedMagnetBuff(const PlayerCollectedMagnetBuffEvent& /*message*/) {
    // Only the local runner reports magnets, so any index is ours.
    StopRoutine(deactivateMagnetBuff_);
    deactivateMagnetBuff_ = StartRoutine(DeactivateMagnetBuff());
    // A switched-off magnet cannot run its timer (the engine says so) and stays off.
    magnetIsActive = static_cast<bool>(deactivateMagnetBuff_);
}

engine::Routine MagnetController::DeactivateMagnetBuff() {
    co_await engine::Wait(magentBuffDuration);
    magnetIsActive = false;
    deactivateMagnetBuff_ = {};
}

void MagnetController::OnTriggerEnter(engine::Collider& other) {
    if (!magnetIsActive) return;
    engine::GameObject* coin = other.gameObject();
    if (coin == nullptr || !coin->CompareTag(kCoinTag)) return;
    if (auto* flight = SceneObjectUtils::GetComponent<MoveCollectibleToPlayer>(coin)) flight->MoveToPlayer();
}

}  // namespace rampion
