#pragma once
// How the race canvas's screens come and go. A screen shows when its animator's "Show" trigger is
// set and goes when "Hide" is: it slides up a little and fades in over 0.25 s (easing out), and
// fades and sinks away over 0.2 s, whose last frame switches the screen off through its
// AnimationEventReceiver ("DisableOnAnimationFinished"). The fade works on the screen's
// CanvasGroup (the animator's "Alpha" track), the slide on its transform.
//
// The countdown's number pops in on its own "Show" trigger: from 1.4 times its size to its size
// over 0.3 s.
#include <memory>

namespace engine {
class AnimatorController;
class GameObject;
}  // namespace engine

namespace content::ui {

inline constexpr float kShowSeconds = 0.25f;
inline constexpr float kHideSeconds = 0.2f;
inline constexpr float kPopSeconds = 0.3f;
inline constexpr float kPopScale = 1.4f;

// Shared by every screen: built once.
std::shared_ptr<const engine::AnimatorController> TriggerPanelController();
std::shared_ptr<const engine::AnimatorController> CountdownPopController();

// Gives the screen its animator, its group (for the fade) and the receiver of the hide's end.
void MakeTriggerPanel(engine::GameObject& panel);

}  // namespace content::ui
