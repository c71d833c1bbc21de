#pragma once
// The panel toolkit every screen uses. A panel is an object under a canvas whose animator has the
// triggers "Show" and "Hide"; hiding only fires "Hide", and the hide animation ends by switching
// the panel off (AnimationEventReceiver::DisableOnAnimationFinished), so the screens can tell the
// panel on screen by whether it is active.
//
// It also keeps the shared message box (one text and at most one image at a time), attaches click
// and toggle handlers with the interface sounds' hooks in front of them, and looks after the
// focus: the control a switch names receives the focus as soon as it is active and usable, and a
// panel shown with buttons but nothing focused gives its first usable control the focus, so that
// a player without a pointer is never left stranded.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/WeakRef.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Selectable;
class Toggle;
}  // namespace engine

namespace rampion {

class UIUtils {
public:
    UIUtils() = delete;

    using ButtonAction = std::function<void()>;
    using ToggleAction = std::function<void(bool)>;

    // Tag of the message box's parts that stay on for every message (frame, background, OK).
    static constexpr const char* kDontHideTag = "DontHide";
    static constexpr const char* kShowTrigger = "Show";
    static constexpr const char* kHideTrigger = "Hide";

    // --- panels ---
    // On, "Hide" reset, "Show" set.
    static void ShowPanel(engine::GameObject* panel);
    static void ShowPanel(engine::GameObject* panel, engine::GameObject* selected);
    // "Show" reset, "Hide" set; the panel stays on until its hide animation switches it off (a
    // panel without an animator has nothing to play and goes off at once).
    static void HidePanel(engine::GameObject* panel);
    static void HidePanel(engine::GameObject* panel, engine::GameObject* selected);
    static void SwitchPanels(engine::GameObject* panelFrom, engine::GameObject* panelTo);
    static void SwitchPanels(engine::GameObject* panelFrom, engine::GameObject* panelTo, engine::GameObject* selected);

    // --- focus ---
    // The control that should have the focus next; it gets it as soon as it is active and
    // interactable (at once when it already is). Null forgets the target.
    static void SetFocusTarget(engine::GameObject* selected);
    static engine::GameObject* FocusTarget() { return focusTarget_.Get(); }
    // Once per frame (the screen controller's Update): hands a waiting focus target the focus
    // once it can take it; with nothing usable focused, the latest panel shown (and not hidden
    // since) that is on and has a usable control gives its first one the focus. The race's
    // display is switched on, not shown, so nothing of it takes the keys meant for the runner.
    static void UpdateFocus();
    // Every change of focus in this engine publishes UISelectedEvent (hooked once per engine).
    static void PublishSelections(engine::Engine& engine);

    // --- the message box ---
    static void SetMessagePanel(engine::GameObject* panel, engine::GameObject* okButton);
    // Every part of the box not tagged "DontHide" off, then `text` (and `image`, if given) on;
    // `text` becomes the active message text and the box is shown with the focus on OK.
    static void ShowMessage(engine::GameObject* text, engine::GameObject* image = nullptr);
    static bool ActiveMessageText(const engine::GameObject* text);
    static engine::GameObject* messagePanel() { return messagePanel_.Get(); }
    static engine::GameObject* messageOkButton() { return messageOkButton_.Get(); }
    static engine::GameObject* messageText() { return messageText_.Get(); }

    // --- handlers ---
    // Run before every handler registered below (the interface sounds set them once).
    static void SetOnButtonClickAction(ButtonAction action) { onButtonClickAction_ = std::move(action); }
    static void SetOnToggleClickAction(ToggleAction action) { onToggleClickAction_ = std::move(action); }
    // Without a button (or an object without one) logs buttonName + " not defined on
    // UIController!" and registers nothing.
    static void AddOnClickEvent(engine::GameObject* button, std::string_view buttonName, ButtonAction action);
    static void AddOnClickEvent(engine::Button* button, std::string_view buttonName, ButtonAction action);
    static engine::GameObject* FindChildAndAddOnClickEvent(const engine::GameObject* parent, std::string_view childName,
                                                           ButtonAction action);
    // Without a toggle nothing happens; `action` may be empty (only the hook runs then).
    static void AddOnValueChangedEvent(engine::Toggle* toggle, ToggleAction action);
    // A missing object or one without a toggle is logged, and null comes back.
    static engine::Toggle* FindChildAndAddOnValueChangedEvent(const engine::GameObject* parent,
                                                              std::string_view childName, ToggleAction action);

    // No built-in colour, sprite or scale feedback on any button under `parent`, inactive ones
    // included: the race canvas's buttons have their own look.
    static void DisableButtonTransitions(engine::GameObject* parent);

    // The first control under `control` (itself included, inactive ones searched, hierarchy
    // order) that is active and interactable; null when there is none.
    static engine::Selectable* FirstEnabledSelectable(const engine::GameObject* control);

    // Tests only: forgets everything, as at the start of a run.
    static void ResetForTests();

private:
    // Gives the waiting focus target the focus if it can take it now.
    static void TryGiveFocus();
    static void ForgetShown(const engine::GameObject* panel);

    static inline engine::WeakRef focusTarget_;
    static inline bool focusPending_ = false;
    // Shown and not hidden since, the latest last.
    static inline std::vector<engine::WeakRef> shownPanels_;
    static inline engine::WeakRef messagePanel_;
    static inline engine::WeakRef messageOkButton_;
    static inline engine::WeakRef messageText_;
    static inline ButtonAction onButtonClickAction_;
    static inline ToggleAction onToggleClickAction_;
};

}  // namespace rampion
