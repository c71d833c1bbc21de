#pragma once
// What the local runner is doing, as its movement state machine reports it. The numbers are the
// runner's public codes and stay fixed.
namespace rampion {

enum class PlayerMovementStatus : int {
    Running = 0,
    Jumping = 1,
    Sliding = 2,
    Stumbling = 3,
    Syncing = 4,
};

}  // namespace rampion
