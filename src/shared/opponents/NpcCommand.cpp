/*
 * Converts command types to names and back through one table, and builds commands from one random
 * look-ahead that also sets the steering rate.
 */
#include "shared/opponents/NpcCommand.h"

#include <array>

#include "shared/core/Random.h"

namespace rampion {
namespace {
// Indexed by the enum's numeric value, so the order must match NpcCommandType.
constexpr std::array<std::string_view, 8> kNames = {"None", "Left",  "Right",   "Middle",
                                                    "Jump", "Duck", "Stumble", "Hit"};
}

std::string_view ToString(NpcCommandType type) {
    const auto index = static_cast<size_t>(type);
    return index < kNames.size() ? kNames[index] : std::string_view{"?"};
}

std::optional<NpcCommandType> NpcCommandTypeFromString(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<NpcCommandType>(i);
    }
    return std::nullopt;
}

NpcCommand::NpcCommand(NpcCommandType commandType, int commandId, const UniformRange& random)
    : type(commandType), id(commandId) {
    position = random(minDistance, maxDistance);
    // Scales the draw linearly: with limits 12 and 18, a draw of 15 gives 0.5 * 0.2 + 0.4 = 0.5.
    moveToModifier = (position - minDistance) / (maxDistance - minDistance) * 0.2f + 0.4f;
}

NpcCommand::NpcCommand(NpcCommandType commandType, int commandId)
    : NpcCommand(commandType, commandId, [](float from, float to) { return engine::Random::Range(from, to); }) {}

}  // namespace rampion
