#pragma once
// The game's scenes, built in code with the object names the game looks up: the boot scene with
// the managers that live for the whole run, the menu "Menue", and one scene per level.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMenuScene = "Menue";

// The level scenes, by the levels' client names.
const std::vector<std::string>& LevelSceneNames();

// Registers every scene of the game with the engine.
void RegisterScenes(engine::Engine& engine);

}  // namespace content
