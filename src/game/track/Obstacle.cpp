/*
 * Passes an opponent's collision on to the obstacle's state machine and holds the steps that take
 * the obstacle apart. NpcCollided sends the event at once if the object is active in the
 * hierarchy; otherwise it sets a flag, which DeliverPendingCollision turns into the same event
 * after activation. The two controllers work only on the objects and colliders they point to.
 */
#include "game/track/Obstacle.h"

#include "engine/scene/Engine.h"
#include "game/foundation/FsmUtils.h"

namespace rampion {

void Obstacle::Start() { ObstacleController(); }

engine::StateMachine* Obstacle::ObstacleController() {
    // An obstacle waiting ahead of the placed tiles has not started yet; it looks its machine up
    // on first need instead.
    if (!looked_ && hasObstacleController) {
        // Set before the search, so a search that finds nothing is not repeated on every call.
        looked_ = true;
        fsm_ = FsmUtils::FindFsmOnObject(gameObject(), kObstacleControllerFsm);
    }
    return fsm_;
}

bool Obstacle::NpcCollided() {
    engine::StateMachine* fsm = ObstacleController();
    if (fsm == nullptr) return false;
    // However many collisions come in while inactive, one flag holds them and one event follows.
    if (!gameObject()->activeInHierarchy()) {
        pendingCollision_ = true;
        return true;
    }
    fsm->SendEvent(kNpcCollidedEvent);
    return true;
}

void Obstacle::DeliverPendingCollision() {
    if (!pendingCollision_ || !gameObject()->activeInHierarchy()) return;
    // Cleared before sending, so a second call has nothing left to deliver.
    pendingCollision_ = false;
    NpcCollided();
}

void Obstacle::RemapReferences(const engine::InstanceMap&) {
    // A copy looks up its own machine.
    fsm_ = nullptr;
    looked_ = false;
    pendingCollision_ = false;
}

void ObstacleDecalController::DeActivateObstacle() {
    if (DecalGroup) DecalGroup->SetActive(false);
    if (ObstacleCollider) ObstacleCollider->SetEnabled(false);
    for (engine::BoxCollider* collider : MoreColliders)
        if (collider) collider->SetEnabled(false);
}

void ObstacleDecalController::RemapReferences(const engine::InstanceMap& map) {
    DecalGroup = map.Remap(DecalGroup);
    ObstacleCollider = map.RemapAs(ObstacleCollider);
    // Taken by reference, so the remapped pointer replaces the one in the vector.
    for (engine::BoxCollider*& collider : MoreColliders) collider = map.RemapAs(collider);
}

void ObstacleDestructionController::StartDestruction() {
    if (Obstacle) Obstacle->SetActive(false);
    if (ObstacleAnimation) ObstacleAnimation->SetActive(true);
}

void ObstacleDestructionController::RemapReferences(const engine::InstanceMap& map) {
    Obstacle = map.Remap(Obstacle);
    ObstacleAnimation = map.Remap(ObstacleAnimation);
}

}  // namespace rampion
