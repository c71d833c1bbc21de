#pragma once
// The menu canvas of the menu scene: every screen around the races, over the hero on its stage,
// under one canvas made for a 720-point-high window (it scales with the window's height).
//
//   "Menu Canvas" (UiCanvas)
//   ├ "Background": the title card of the first menu after launch (animator: "Show", "Intro",
//   │   "Hide"); invisible otherwise
//   ├ "Main Menu Panel": the column on the left ("Start Button" big, "Character Button",
//   │   "Shop Button", "Settings Button", "Quit Button"), top right the nickname ("Login Button"
//   │   holding "Player Name Text") and the diamonds ("Current Diamonds Text"), "Info Button"
//   ├ "Login Panel": the nickname field "Nickname Input Field" and "Login Ok Button"
//   ├ "Character Panel": a tile per runner (N + " - Panel", with N + " Name Text" and
//   │   N + " Name Text - Selected"), "Character OK Button", "Current Diamonds Text", a panel of
//   │   three outfits per runner (N + " - Outfit Panel"), "Confirm Purchase Panel" and
//   │   "Not Enough Credit Panel"
//   ├ "Shop Panel", "Settings Panel" (three toggles, two language buttons), "Credits Panel"
//   ├ "Screen - Search Players", "Screen - Loading Level" (as in a level scene)
//   └ "Screen - Message Box" (as in a level scene)
//
// The screens the player switches between are trigger panels (PanelAnimation.h); the outfit
// panels and the two dialogs on top of them are simply switched on and off. The outfit panels, the
// dialogs and the message box are modal (ModalCover.h). The screen controller
// and the text table of the scene are on their own object, "UI Controller".
namespace engine {
class GameObject;
}  // namespace engine

namespace content::ui::menu {

inline constexpr const char* kMenuCanvasObject = "Menu Canvas";
inline constexpr const char* kNicknameField = "Nickname Input Field";
// Longest nickname the field takes, in characters.
inline constexpr int kNicknameLimit = 16;

// Builds the canvas and the screen controller in the scene being built.
engine::GameObject* BuildMenuCanvas();

}  // namespace content::ui::menu
