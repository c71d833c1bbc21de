/*
 * Matches a state machine by exact name among those on one object.
 */
#include "game/foundation/FsmUtils.h"

#include <string>

#include "engine/core/Log.h"

namespace rampion {

engine::StateMachine* FsmUtils::FindFsmOnObject(const engine::GameObject* go, std::string_view fsmName) {
    // A null object skips the search and ends in the same logged error, reported as "null".
    if (go)
        for (engine::StateMachine* fsm : go->GetComponents<engine::StateMachine>())
            if (fsm->FsmName() == fsmName) return fsm;
    engine::log::Error("State machine '" + std::string(fsmName) + "' not found on " +
                       (go ? go->name() : std::string("null")));
    return nullptr;
}

}  // namespace rampion
