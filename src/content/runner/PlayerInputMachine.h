#pragma once
// The local runner's "Player Input Controller": three lanes, the jump, the slide, the stumble,
// punches and hit reactions, and the countdown, start and finish, driven by the events and
// variables its Player bridge gives it.
//
// Steering: a stick pushed beyond half deflection moves the runner one lane that way, reaching
// it within 0.2 s; the next lane change needs the stick back at neutral (or let go) first. A
// frame without a move message counts as neutral, because a keyboard's axis sends no release:
// the machine takes the movement direction each frame and clears it.
#include "engine/fsm/StateMachine.h"
#include "engine/scene/GameObject.h"

namespace content::runner {

// The machine's own variables besides the shared ones.
inline constexpr const char* kLaneVariable = "Lane";               // -1 left, 0 middle, +1 right
inline constexpr const char* kStickArmedVariable = "Stick Armed";  // the next push may change lanes
inline constexpr const char* kReportedStatusVariable = "Reported Status";
inline constexpr const char* kObstacleVariable = "Obstacle";       // the obstacle just run into
inline constexpr const char* kCoinsSeenVariable = "Coins Seen";
inline constexpr const char* kMagnetsSeenVariable = "Magnets Seen";

// The machine's event for a contact with an obstacle's collider.
inline constexpr const char* kObstacleHitEvent = "Obstacle Hit";

inline constexpr float kLaneWidth = 2.4f;
// Lateral speed of a lane change, meters per second: one lane in about 0.17 s.
inline constexpr float kLaneChangeSpeed = 14.0f;
// The movement direction is the steering value times 0.2; half deflection is 0.1.
inline constexpr float kHalfDeflectionDirection = 0.1f;

// Adds the machine to `runner`, whose "Body" child carries the capsule.
engine::StateMachine* AddPlayerInputMachine(engine::GameObject& runner, engine::GameObject* body);

}  // namespace content::runner
