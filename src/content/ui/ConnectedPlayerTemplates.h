#pragma once
// The tiles of the connected players on the countdown screen, one template per character,
// registered under "Prefabs/Players/Connected " and the character's client name:
//
//   root: a tile in the character's colours (UiRect, UiImage)
//   ├ "Colour Band" (the character's second colour along the bottom)
//   ├ "Player Name Text" (another runner's nickname)
//   └ "Player Name Text - Selected" (the local runner's, highlighted)
//
// The screen controller puts the nickname into one of the two labels and switches the other off.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace content::ui {

inline constexpr const char* kConnectedPlayerTemplatePrefix = "Prefabs/Players/Connected ";
// A tile's size in the countdown's row (points).
inline constexpr glm::vec2 kTileSize{200.0f, 64.0f};

std::string ConnectedPlayerTemplatePath(const std::string& character);

// Registers the ten templates with the engine, unless this engine has them already.
void RegisterConnectedPlayerTemplates(engine::Engine& engine);

}  // namespace content::ui
