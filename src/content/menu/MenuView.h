#pragma once
// The menu scene's own view behind the interface: the player's selected character standing easy
// on a small wooden stage in a western street corner, lit by the first level's sun and air, seen
// through a virtual camera that drifts slowly from side to side.
//
//   "Menu Stage"   the ground, the stage and the street corner
//   "Hero"         the selected character (MenuHero)
//   "Menu Camera"  the virtual camera, aimed at the hero (DriftingCamera)
namespace engine {
class GameObject;
}

namespace content::menu {

inline constexpr const char* kMenuStageObject = "Menu Stage";
inline constexpr const char* kHeroObject = "Hero";
inline constexpr const char* kMenuCameraObject = "Menu Camera";
// The stage's top, where the hero stands.
inline constexpr float kStageHeight = 0.25f;

// Builds the view in the scene being built; `camera` is the main camera's object, which gets the
// sky's colour and the brain that films through the menu camera.
void BuildMenuView(engine::GameObject* camera);

}  // namespace content::menu
