#pragma once
// The finish arch: a gate in the level's style over the track where the race ends, with a
// chequered band on its beam and a chequered line on the ground below it. It stands on the finish
// tile at the tile's start, which is where the tile before it ends and where the runner is when
// the race is over; the pillars stand outside the track, the beam high above the runners.
#include <string_view>

namespace engine {
class GameObject;
}

namespace content::look {

inline constexpr const char* kFinishArchObject = "Finish Arch";
// The pillars' inner faces, meters from the middle, and the beam's underside above the ground.
inline constexpr float kFinishArchHalfSpan = 4.6f;
inline constexpr float kFinishArchClearance = 5.2f;

// Adds the arch to a finish tile template whose ground starts at `groundHeight`.
void DressFinishArch(std::string_view level, engine::GameObject& tile, float groundHeight);

}  // namespace content::look
