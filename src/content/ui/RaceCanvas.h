#pragma once
// The race canvas of a level scene: every screen the screen controller drives during and around
// a race, under one canvas made for a 720-point-high window (it scales with the window's height).
//
//   "Race Canvas" (UiCanvas)
//   ├ "Screen - Displays & Controls": "Points Text", "Distance Text", "Time Text", the progress
//   │   bars "Distance 1".."Distance 4" (the first is the local runner's), the special power button,
//   │   and the touch controls where the device has a touch screen
//   ├ "Screen - Countdown": "Text Countdown" and the row of player tiles "Background Bar"
//   ├ "Screen - Tutorial Movement", "- Slide", "- Jump", "- Punch": the first race's hints
//   ├ "Screen - Finished Screen": the standings ("Position 1".."4", each with its "Label"/"Text",
//   │   "- Player" and "- Open" pairs), "Coins Text", "Time Text", the bar "Progress Bar Progress"
//   │   with "Progress Bar Text", "Diamond 1".."4" "- Full"/"- Empty", "Current Diamonds Text",
//   │   "Home Button", "Shop Button", "Button Continue"
//   ├ "Screen - Finished Screen Tutorial": the practice races' one, with the same three buttons
//   ├ "Screen - Message Box": one text and at most one picture at a time (tag "DontHide" on
//   │   what always shows)
//   ├ "Screen - Search Players" with "Button Close"
//   └ "Screen - Loading Level" with the bar "Progress Bar Progress"
//
// Every screen is a trigger panel (PanelAnimation.h). Nothing stands over the middle third of the
// lanes while the race runs: the numbers keep to the top, the bars to the left edge, the hints and
// the power button to the right. The screen controller and the text table of the scene are on
// their own object, "UI Controller".
#include <memory>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace rampion {
class JoinMatchMessage;
}

namespace content::ui {

inline constexpr const char* kRaceCanvasObject = "Race Canvas";
inline constexpr const char* kUiControllerObject = "UI Controller";
inline constexpr const char* kDontHideTag = "DontHide";

// Builds the canvas and the screen controller in the scene being built. The match (if any)
// colours the progress bars after the runners that will fill them.
engine::GameObject* BuildRaceCanvas(const rampion::JoinMatchMessage* match);

}  // namespace content::ui
