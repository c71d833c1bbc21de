#pragma once
// Finds the named state machine on a scene object ("Player Input Controller", "NPC Controller",
// "Obstacle Controller"). An object may carry several machines; they are told apart by name.
#include <string_view>

#include "engine/fsm/StateMachine.h"
#include "engine/scene/GameObject.h"

namespace rampion {

class FsmUtils {
public:
    FsmUtils() = delete;

    // The first state machine on `go` named `fsmName`; otherwise logs
    // "State machine '<fsmName>' not found on <object name>" and returns null.
    static engine::StateMachine* FindFsmOnObject(const engine::GameObject* go, std::string_view fsmName);
};

}  // namespace rampion
