/*
 * Gives the runner tests what they observe and what they act on. RunnerMessages listens on the
 * notification center from construction to destruction and keeps what it hears in public
 * containers that a test reads directly. The Make functions build game objects, place them by
 * their local position and hand back a plain pointer. A test puts down ground and a runner, adds
 * obstacles or pickups ahead along positive z, and then checks the recorded messages or the height
 * given by Lift.
 */
#pragma once
// Shared by the runner tests: a recorder of the runner's public messages, a flat stretch of
// ground, the local runner as its template parts make it, and obstacles and coins that the test
// moves towards it the way the track does.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/runner/RunnerMotion.h"
#include "content/runner/RunnerParts.h"
#include "content/track/LevelTrack.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/fsm/StateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/NotificationCenter.h"
#include "game/foundation/events/MatchEvents.h"
#include "game/foundation/events/RunnerEvents.h"
#include "game/runner/Player.h"
#include "game/track/Obstacle.h"

namespace runner_test {

// Each kind of message has its own container, filled in arrival order, so the order between two
// different kinds cannot be read back. Nothing here empties the containers: a test that looks at
// one phase has to clear them itself or compare sizes before and after.
class RunnerMessages {
public:
    // Subscriptions are tied to this object's address, so the recorder hears only what is
    // published after this point. Create it before the action under test.
    RunnerMessages() {
        using rampion::NotificationCenter;
        NotificationCenter::Subscribe<&RunnerMessages::OnPosition>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnJump>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnDuck>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnStumble>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnPunch>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnHit>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnHitOther>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnOtherHit>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnCoin>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnSpeed>(this);
        NotificationCenter::Subscribe<&RunnerMessages::OnMagnet>(this);
    }
    // Has to mirror the constructor's list. A handler subscribed there but left out here would
    // leave the center with a pointer to a destroyed recorder.
    ~RunnerMessages() {
        using rampion::NotificationCenter;
        NotificationCenter::Unsubscribe<&RunnerMessages::OnPosition>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnJump>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnDuck>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnStumble>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnPunch>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnHit>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnHitOther>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnOtherHit>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnCoin>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnSpeed>(this);
        NotificationCenter::Unsubscribe<&RunnerMessages::OnMagnet>(this);
    }
    // A copy would never have subscribed under its own address, yet its destructor would
    // unsubscribe it.
    RunnerMessages(const RunnerMessages&) = delete;
    RunnerMessages& operator=(const RunnerMessages&) = delete;

    void OnPosition(const rampion::PlayerPositionEvent& e) { positions.push_back(e); }
    void OnJump(const rampion::PlayerJumpEvent& e) { jumps.push_back(e.Position); }
    void OnDuck(const rampion::PlayerDuckEvent& e) { ducks.push_back(e); }
    void OnStumble(const rampion::PlayerStumbleEvent& e) { stumbles.push_back(e); }
    void OnPunch(const rampion::PlayerPunchEvent&) { ++punches; }
    // The player who was hit comes first in the pair, the puncher second: {0, 2} means player 2
    // punched player 0.
    void OnHit(const rampion::PlayerHitEvent& e) { hits.push_back({e.IndexOfPlayer, e.IndexOfPuncher}); }
    void OnHitOther(const rampion::PlayerHitOtherPlayerEvent& e) { hitOther.push_back(e.PlayerIndex); }
    void OnOtherHit(const rampion::OtherPlayerHitPlayerEvent& e) { otherHit.push_back(e.PlayerIndex); }
    // Keeps the number each message carries and adds nothing up, so the size counts messages while
    // the values are the amounts as sent.
    void OnCoin(const rampion::PlayerCollectedCoinEvent& e) { coins.push_back(e.Coins); }
    void OnSpeed(const rampion::PlayerCollectedSpeedBuffEvent& e) { speedBuffs.push_back(e.PlayerIndex); }
    void OnMagnet(const rampion::PlayerCollectedMagnetBuffEvent& e) { magnets.push_back(e.PlayerIndex); }

    std::vector<rampion::PlayerPositionEvent> positions;
    std::vector<glm::vec3> jumps;
    std::vector<rampion::PlayerDuckEvent> ducks;
    std::vector<rampion::PlayerStumbleEvent> stumbles;
    int punches = 0;
    std::vector<std::pair<int, int>> hits;
    std::vector<int> hitOther;
    std::vector<int> otherHit;
    std::vector<int> coins;
    std::vector<int> speedBuffs;
    std::vector<int> magnets;
};

// A negative index means the name has no layer yet. It is then defined on first use, and later
// calls find that same layer, so the ground can be made more than once.
inline int GroundLayer() {
    const int layer = engine::Layers::NameToLayer(content::kGroundLayer);
    return layer >= 0 ? layer : engine::Layers::Define(content::kGroundLayer);
}

// A long flat slab whose top is at `height`.
inline engine::GameObject* MakeGround(float height = 0.0f) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(GroundLayer());
    // The box is 0.5 thick and centred on the object, so the centre sits half of that below the
    // wanted top: height 1 puts the centre at 0.75 and the surface at 1. The slab reaches from -3
    // to 3 across and from -200 to 200 along z.
    ground->transform().localPosition = {0.0f, height - 0.25f, 0.0f};
    ground->AddComponent<engine::BoxCollider>()->size = {6.0f, 0.5f, 400.0f};
    return ground;
}

// The local runner as its template parts make it: a root with its model, the parts around it.
inline engine::GameObject* MakeRunner(int index = 0, glm::vec3 at = glm::vec3(0.0f)) {
    engine::GameObject* root = engine::GameObject::Create("Player");
    // The model child is in place before the parts are added to the root.
    engine::GameObject::Create(rampion::kPlayerModelChild, root);
    content::runner::AddPlayerParts(*root);
    // The Player component comes from AddPlayerParts and is used unchecked, so the index can only
    // be set after that call.
    root->GetComponent<rampion::Player>()->index = index;
    root->transform().localPosition = at;
    return root;
}

// A track piece tagged as an obstacle, with its number: a box across the lanes from `minX` to
// `maxX`, from `bottom` to `top`, `depth` long, its near face `distance` ahead of the runner.
inline engine::GameObject* MakeObstacle(int id, float distance, float bottom, float top, float depth = 1.4f,
                                        float minX = -3.0f, float maxX = 3.0f) {
    engine::GameObject* object = engine::GameObject::Create("Obstacle " + std::to_string(id));
    object->SetTag(content::kObstacleTag);
    object->AddComponent<rampion::Obstacle>()->id = id;
    object->transform().localPosition = {0.0f, 0.0f, distance};
    auto* box = object->AddComponent<engine::BoxCollider>();
    // The object's origin lies on the near face, so moving the object moves that face. With
    // distance 10 and depth 1.4 the box runs from z 10 to 11.4; with bottom 1 and top 3 its centre
    // is at y 2 and its height is 2. The distance is measured from z 0, so it holds for a runner
    // standing there.
    box->center = {(minX + maxX) * 0.5f, (bottom + top) * 0.5f, depth * 0.5f};
    box->size = {maxX - minX, top - bottom, depth};
    return object;
}

// The tag serves as the object's name too, and it alone tells one kind of pickup from another. The
// position is the centre of the sphere, so a pickup at y 1 reaches from 0.5 to 1.5.
inline engine::GameObject* MakePickup(const std::string& tag, glm::vec3 at) {
    engine::GameObject* object = engine::GameObject::Create(tag);
    object->SetTag(tag);
    object->transform().localPosition = at;
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->radius = 0.5f;
    trigger->isTrigger = true;
    return object;
}

// Height of the body relative to its parent, so raising the runner's root does not show up here.
// The body child must exist, as the lookup is used unchecked.
inline float Lift(const engine::GameObject* runner) {
    return runner->FindChildByPath(content::runner::kBodyChild)->transform().localPosition.y;
}

}  // namespace runner_test
