#pragma once
// Obstacles on the track and the two components that take a destroyed one apart.
//
// An opponent that runs into an obstacle destroys it on every client: the track sends the
// obstacle's state machine ("Obstacle Controller") the event kNpcCollidedEvent, and the machine
// calls DeActivateObstacle and StartDestruction on the components below.
#include <vector>

#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace rampion {

inline constexpr const char* kObstacleControllerFsm = "Obstacle Controller";
inline constexpr const char* kNpcCollidedEvent = "Corvandel/Obstacle Events/NPC Collided";

class Obstacle : public engine::ComponentOf<Obstacle> {
public:
    // The ways past it.
    bool passableLeft = false;
    bool passableRight = false;
    bool passableTop = false;     // can be jumped over
    bool passableBottom = false;  // can be slid under
    bool passableMiddle = false;
    float weight = 100.0f;
    bool hasObstacleController = true;
    // Place in the weighted table of random placement.
    float rangeFrom = 0.0f;
    float rangeTo = 0.0f;
    // The track-wide obstacle number; -1 until the track numbers it.
    int id = -1;

    void Start() override;

    // The obstacle's "Obstacle Controller", looked up when it starts; none without a controller.
    engine::StateMachine* ObstacleController();
    // Tells the state machine that an opponent ran into the obstacle; false when it has none.
    // An obstacle that is not in the scene yet (its tile lies ahead of the placed ones) cannot
    // take the event; it keeps it until it is placed.
    bool NpcCollided();
    // Delivers a kept event, once the obstacle is in the scene.
    void DeliverPendingCollision();
    bool collisionPending() const { return pendingCollision_; }

    void RemapReferences(const engine::InstanceMap& map) override;

private:
    engine::StateMachine* fsm_ = nullptr;
    bool looked_ = false;
    bool pendingCollision_ = false;
};

// Switches off what makes a destroyed obstacle an obstacle: its decals and its collider, so
// that it no longer trips the runner.
class ObstacleDecalController : public engine::ComponentOf<ObstacleDecalController> {
public:
    engine::GameObject* DecalGroup = nullptr;
    engine::BoxCollider* ObstacleCollider = nullptr;
    // Further boxes of an obstacle whose shape takes more than one.
    std::vector<engine::BoxCollider*> MoreColliders;

    void DeActivateObstacle();

    void RemapReferences(const engine::InstanceMap& map) override;
};

// Swaps the intact model for the destruction animation.
class ObstacleDestructionController : public engine::ComponentOf<ObstacleDestructionController> {
public:
    engine::GameObject* Obstacle = nullptr;
    engine::GameObject* ObstacleAnimation = nullptr;

    void StartDestruction();

    void RemapReferences(const engine::InstanceMap& map) override;
};

}  // namespace rampion
