#include "content/runner/RunnerParts.h"

#include "content/runner/NpcMachine.h"
#include "content/runner/PlayerInputMachine.h"
#include "content/runner/RunnerMotion.h"
#include "engine/scene/GameObject.h"
#include "game/runner/Player.h"

namespace content::runner {

void AddPlayerParts(engine::GameObject& root) {
    // The runner's trigger: it picks up what it touches and trips over obstacles.
    engine::GameObject* body = MakeBody(root, true);
    root.AddComponent<rampion::Player>();
    AddPlayerInputMachine(root, body);
}

void AddNpcParts(engine::GameObject& root) {
    // A solid capsule: an opponent collects nothing and trips over nothing here; its updates say
    // what it did.
    engine::GameObject* body = MakeBody(root, false);
    AddNpcMachine(root, body);
}

}  // namespace content::runner
