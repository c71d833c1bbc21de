/*
 * Shows and hides panels, keeps the focus on a usable control, fills the shared message box and
 * attaches click handlers. Its state is static and shared by all screens. ShowPanel and HidePanel
 * maintain a list of shown panels, the latest last; SetFocusTarget records a wish that is granted
 * at once or by a later UpdateFocus, which therefore has to be called regularly. When no wish is
 * open and the focus is lost, UpdateFocus falls back on that list. Scene objects are held by weak
 * references, so an unloaded scene leaves no dangling pointers here.
 */
#include "game/ui/UIUtils.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/Events.h"
#include "game/foundation/SceneObjectUtils.h"

namespace rampion {

namespace {

// The listener that turns the event system's focus changes into UISelectedEvent. A type of its
// own, so that the event system can be asked whether it already has one.
struct SelectionPublisher {
    void operator()(engine::GameObject* selected) const {
        // Losing the focus altogether is not published.
        if (selected) NotificationCenter::Publish(UISelectedEvent(selected));
    }
};

// Can the object take the focus right now?
bool CanTakeFocus(const engine::GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    const auto* selectable = object.GetComponent<engine::Selectable>();
    // An object without a Selectable needs only to be active.
    return selectable == nullptr || selectable->IsInteractable();
}

}  // namespace

void UIUtils::ShowPanel(engine::GameObject* panel) {
    if (!panel) return;
    panel->SetActive(true);
    if (auto* animator = panel->GetComponent<engine::Animator>()) {
        // The opposite trigger is cleared first: one left over from a hide not yet played could
        // otherwise close the panel again.
        animator->ResetTrigger(kHideTrigger);
        animator->SetTrigger(kShowTrigger);
    }
    // Removed and added again, so a panel shown twice is listed once and moves to the end as the
    // latest.
    ForgetShown(panel);
    shownPanels_.emplace_back(panel);
}

void UIUtils::ShowPanel(engine::GameObject* panel, engine::GameObject* selected) {
    ShowPanel(panel);
    SetFocusTarget(selected);
}

void UIUtils::HidePanel(engine::GameObject* panel) {
    if (!panel) return;
    // Leaves the list at once, although an animated panel stays active until its hide animation
    // ends; UpdateFocus must not pick a control on a closing panel.
    ForgetShown(panel);
    if (auto* animator = panel->GetComponent<engine::Animator>()) {
        animator->ResetTrigger(kShowTrigger);
        animator->SetTrigger(kHideTrigger);
    } else {
        // Nothing would ever play the hide animation's last frame.
        panel->SetActive(false);
    }
}

void UIUtils::HidePanel(engine::GameObject* panel, engine::GameObject* selected) {
    HidePanel(panel);
    SetFocusTarget(selected);
}

void UIUtils::SwitchPanels(engine::GameObject* panelFrom, engine::GameObject* panelTo) {
    // Either panel may be null; the other half of the switch still happens.
    HidePanel(panelFrom);
    ShowPanel(panelTo);
}

void UIUtils::SwitchPanels(engine::GameObject* panelFrom, engine::GameObject* panelTo, engine::GameObject* selected) {
    SwitchPanels(panelFrom, panelTo);
    SetFocusTarget(selected);
}

// Replaces any earlier wish, even one not yet granted. Null withdraws it and leaves the current
// focus alone.
void UIUtils::SetFocusTarget(engine::GameObject* selected) {
    focusTarget_ = engine::WeakRef(selected);
    focusPending_ = selected != nullptr;
    TryGiveFocus();
}

void UIUtils::TryGiveFocus() {
    if (!focusPending_) return;
    engine::GameObject* target = focusTarget_.Get();
    engine::Engine* engine = engine::Engine::Current();
    // A target destroyed while waiting ends the wish; left pending, it would block the fallback in
    // UpdateFocus for good.
    if (!target || !engine) {
        focusPending_ = false;
        return;
    }
    // The wish stays open, for instance while a parent of the target is still inactive, and is
    // tried again at the next update.
    if (!CanTakeFocus(*target)) return;
    focusPending_ = false;
    engine::EventSystem::Of(*engine).SetSelected(target);
}

void UIUtils::UpdateFocus() {
    TryGiveFocus();
    // The fallback must not give the focus to another control while the wanted one is still
    // getting ready.
    if (focusPending_) return;
    engine::EventSystem* events = engine::EventSystem::Find();
    if (!events) return;
    const engine::GameObject* current = events->currentSelected();
    if (current && CanTakeFocus(*current)) return;
    // From the latest panel back: with a message box opened over the shop, the box is searched
    // first, and the shop only if the box has no interactable control.
    for (auto it = shownPanels_.rbegin(); it != shownPanels_.rend(); ++it) {
        const engine::GameObject* panel = it->Get();
        if (!panel || !panel->activeInHierarchy()) continue;
        if (engine::Selectable* first = FirstEnabledSelectable(panel)) {
            events->SetSelected(first->gameObject());
            return;
        }
    }
}

void UIUtils::ForgetShown(const engine::GameObject* panel) {
    // Panels of unloaded scenes go as well.
    std::erase_if(shownPanels_, [panel](const engine::WeakRef& shown) {
        const engine::GameObject* object = shown.Get();
        return object == nullptr || object == panel;
    });
}

// May be called repeatedly for one engine: a second publisher would send every selection twice, so
// the listeners are searched for one of this type first.
void UIUtils::PublishSelections(engine::Engine& engine) {
    auto& listeners = engine::EventSystem::Of(engine).onSelected;
    const bool hooked = std::any_of(listeners.begin(), listeners.end(), [](const auto& listener) {
        return listener.template target<SelectionPublisher>() != nullptr;
    });
    if (!hooked) listeners.emplace_back(SelectionPublisher{});
}

void UIUtils::SetMessagePanel(engine::GameObject* panel, engine::GameObject* okButton) {
    messagePanel_ = engine::WeakRef(panel);
    messageOkButton_ = engine::WeakRef(okButton);
    messageText_.Reset();
}

// Hides the previous message by switching off every part of the box not tagged to stay, then
// switches on the given text and image. ShowPanel comes last, since it reactivates the panel and
// asks for the focus on the OK button.
void UIUtils::ShowMessage(engine::GameObject* text, engine::GameObject* image) {
    engine::GameObject* panel = messagePanel_.Get();
    if (panel) {
        // Collected first: switching objects while walking them would change the walk.
        std::vector<engine::GameObject*> parts;
        panel->VisitDepthFirst(true, [&](const engine::GameObject& object) {
            parts.push_back(const_cast<engine::GameObject*>(&object));
            return true;
        });
        for (engine::GameObject* part : parts) part->SetActive(part->CompareTag(kDontHideTag));
    }
    if (text) text->SetActive(true);
    if (image) image->SetActive(true);
    messageText_ = engine::WeakRef(text);
    ShowPanel(panel, messageOkButton_.Get());
}

// Compares with the text shown last. HidePanel does not reset it, so the answer stays true after
// the box has closed.
bool UIUtils::ActiveMessageText(const engine::GameObject* text) {
    return text != nullptr && messageText_.Get() == text;
}

void UIUtils::AddOnClickEvent(engine::GameObject* button, std::string_view buttonName, ButtonAction action) {
    AddOnClickEvent(button ? button->GetComponent<engine::Button>() : nullptr, buttonName, std::move(action));
}

// The name serves the error message only. Calling this twice for a button adds a second listener,
// and both then run at each click.
void UIUtils::AddOnClickEvent(engine::Button* button, std::string_view buttonName, ButtonAction action) {
    if (!button) {
        engine::log::Error(std::string(buttonName) + " not defined on UIController!");
        return;
    }
    // The hook is read at each click: the interface sounds may set it after the screens.
    button->onClick.AddListener([action = std::move(action)] {
        // The shared hook runs before the button's own action, and also for a button whose action
        // is empty.
        if (onButtonClickAction_) onButtonClickAction_();
        if (action) action();
    });
}

engine::GameObject* UIUtils::FindChildAndAddOnClickEvent(const engine::GameObject* parent, std::string_view childName,
                                                         ButtonAction action) {
    engine::GameObject* child = SceneObjectUtils::FindChild(parent, childName);
    AddOnClickEvent(child, childName, std::move(action));
    return child;
}

void UIUtils::AddOnValueChangedEvent(engine::Toggle* toggle, ToggleAction action) {
    // Unlike a missing button, a missing toggle is passed over without a log entry.
    if (!toggle) return;
    toggle->onValueChanged.AddListener([action = std::move(action)](bool on) {
        if (onToggleClickAction_) onToggleClickAction_(on);
        if (action) action(on);
    });
}

engine::Toggle* UIUtils::FindChildAndAddOnValueChangedEvent(const engine::GameObject* parent,
                                                            std::string_view childName, ToggleAction action) {
    engine::GameObject* child = SceneObjectUtils::FindChild(parent, childName);
    if (!child) return nullptr;
    engine::Toggle* toggle = SceneObjectUtils::GetComponent<engine::Toggle>(child);
    AddOnValueChangedEvent(toggle, std::move(action));
    return toggle;
}

void UIUtils::DisableButtonTransitions(engine::GameObject* parent) {
    if (!parent) return;
    for (engine::Button* button : parent->GetComponentsInChildren<engine::Button>(true))
        button->transition = engine::SelectableTransition::None;
}

engine::Selectable* UIUtils::FirstEnabledSelectable(const engine::GameObject* control) {
    if (!control) return nullptr;
    for (engine::Selectable* selectable : control->GetComponentsInChildren<engine::Selectable>(true))
        if (selectable->IsInteractable()) return selectable;
    return nullptr;
}

// Clears the static state, which would otherwise carry over from one test to the next. Listeners
// already attached to buttons, toggles or an event system stay.
void UIUtils::ResetForTests() {
    focusTarget_.Reset();
    focusPending_ = false;
    shownPanels_.clear();
    messagePanel_.Reset();
    messageOkButton_.Reset();
    messageText_.Reset();
    onButtonClickAction_ = nullptr;
    onToggleClickAction_ = nullptr;
}

}  // namespace rampion
