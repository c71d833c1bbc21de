#pragma once
// The opponents' "NPC Controller": the local runner's motions, played on the opponent's events
// from the world updates. The opponent's lateral position and its distance come from its
// updates (OtherPlayer), so this machine only jumps, slides, stumbles, punches, takes hits,
// shows a speed pick-up and stops at the finish.
#include "engine/fsm/StateMachine.h"
#include "engine/scene/GameObject.h"

namespace content::runner {

inline constexpr const char* kNpcControllerFsm = "NPC Controller";
inline constexpr const char* kNpcJumpsEvent = "Corvandel/NPC Events/NPC Jumps";
inline constexpr const char* kNpcDucksEvent = "Corvandel/NPC Events/NPC Ducks";
inline constexpr const char* kNpcStumblesEvent = "Corvandel/NPC Events/NPC Stumbles";
inline constexpr const char* kNpcPunchesEvent = "Corvandel/NPC Events/NPC Punches";
inline constexpr const char* kNpcHitEvent = "Corvandel/NPC Events/NPC Hit";
inline constexpr const char* kNpcCollidedSpeedEvent = "Corvandel/NPC Events/NPC Collided Speed";

engine::StateMachine* AddNpcMachine(engine::GameObject& runner, engine::GameObject* body);

}  // namespace content::runner
