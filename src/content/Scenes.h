#pragma once
// The game's scenes, built in code with the object names the game looks up.
namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kBootScene = "Boot";

// Registers every scene of the game with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace content
