#pragma once
// What a computer opponent does on one tile of the track. The track generator makes one command
// per track position from the obstacle placed there; the opponent's driver steers by them.
#include <functional>
#include <optional>
#include <string_view>

namespace rampion {

enum class NpcCommandType {
    None = 0,    // no obstacle: drift
    Left = 1,    // pass the obstacle on the left lane
    Right = 2,   // pass it on the right lane
    Middle = 3,  // pass it in the middle lane
    Jump = 4,    // jump over it
    Duck = 5,    // duck under it
    Stumble = 6, // stumble; the command's id is the obstacle number
    Hit = 7,     // the opponent was hit; the command's id is the puncher's index
};

std::string_view ToString(NpcCommandType type);
std::optional<NpcCommandType> NpcCommandTypeFromString(std::string_view name);

// A uniform draw in [from, to]. Commands take their look-ahead distance from the engine's
// (unseeded) random source, never from the track's seeded generator, so that making commands
// does not disturb the sequence every client of a match shares.
using UniformRange = std::function<float(float from, float to)>;

struct NpcCommand {
    static constexpr float kMinDistance = 12.0f;
    static constexpr float kMaxDistance = 18.0f;

    NpcCommandType type = NpcCommandType::None;
    // Look-ahead in meters: the opponent acts on the tile this far ahead of it.
    float position = kMinDistance;
    // Obstacle number (Stumble) or puncher index (Hit); 0 otherwise.
    int id = 0;
    // Steering rate, 0.4 for the shortest look-ahead up to 0.6 for the longest.
    float moveToModifier = 0.4f;
    float minDistance = kMinDistance;
    float maxDistance = kMaxDistance;

    NpcCommand() = default;
    // Draws the look-ahead once from `random`; every command made costs exactly one draw.
    NpcCommand(NpcCommandType type, int id, const UniformRange& random);
    // The same, drawing from the engine's random source: the commands a driver makes on the fly
    // (a None when it runs past its list, a Hit when it is punched).
    NpcCommand(NpcCommandType type, int id);
};

}  // namespace rampion
