/*
 * Switches between panels by setting a bool on their animators, with at most one panel current at
 * a time. Opening through a control first pushes the current panel and the focus on menuHierarchy;
 * Back pops one entry and restores both. These switches go through the OpenPanel overload that
 * takes an animator, which closes the old panel before it records the new one.
 */
#include "game/ui/UIAnimationController.h"

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/MethodTable.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/ui/MenuItem.h"
#include "game/ui/UIUtils.h"

namespace rampion {

namespace {

std::string PanelName(const engine::Animator* anim) { return anim && anim->gameObject() ? anim->gameObject()->name() : "null"; }

}  // namespace

void UIAnimationController::OnEnable() {
    hash_OpenParameter = static_cast<int>(std::hash<std::string_view>{}(OpenTransitionName));
    // If another panel is open when the controller is activated again, this switches back to the
    // initial one and leaves menuHierarchy as it is.
    if (initiallyOpen) OpenPanel(initiallyOpen);
}

// Null is a valid argument: it closes the current panel and leaves none open. Back relies on this
// when an entry was pushed while no panel was open.
void UIAnimationController::OpenPanel(engine::Animator* anim) {
    if (anim == currentlyOpen) return;
    if (anim && anim->gameObject()) anim->gameObject()->SetAsLastSibling();
    CloseCurrent();
    // Must follow CloseCurrent, which sets currentlyOpen to null.
    currentlyOpen = anim;
    if (currentlyOpen) currentlyOpen->SetBool(OpenTransitionName, true);
}

void UIAnimationController::OpenPanel(engine::GameObject* control) {
    const MenuItem* item = control ? control->GetComponent<MenuItem>() : nullptr;
    if (!item) return;
    const engine::EventSystem* events = engine::EventSystem::Find();
    // Pushed before OpenPanel changes currentlyOpen. The entry is made even when the item names no
    // panel or the open one, so that Back can still undo the change of focus.
    menuHierarchy.emplace(currentlyOpen, events ? events->currentSelected() : nullptr);
    if (item->Animator && item->Animator != currentlyOpen) OpenPanel(item->Animator);
    SetSelected(item->FirstSelected);
}

void UIAnimationController::Back() {
    if (menuHierarchy.empty()) return;
    // Copied, because pop destroys the entry on the stack.
    const MenuEntry entry = menuHierarchy.top();
    menuHierarchy.pop();
    OpenPanel(entry.Animator);
    SetSelected(entry.SelectedButton.Get());
}

void UIAnimationController::CloseCurrent() {
    if (!currentlyOpen) return;
    currentlyOpen->SetBool(OpenTransitionName, false);
    // The routine gets its own copy of the pointer, so it goes on watching this animator after
    // currentlyOpen is cleared or names another panel.
    StartRoutine(DisablePanelDeleyed(currentlyOpen));
    currentlyOpen = nullptr;
}

void UIAnimationController::SetParameterTrue(const std::string& parameter) {
    engine::log::Info("Set Parameter true" + PanelName(currentlyOpen));
    SetParameter(parameter, true);
}

void UIAnimationController::SetParameterFalse(const std::string& parameter) {
    engine::log::Info("Set Parameter false" + PanelName(currentlyOpen));
    SetParameter(parameter, false);
}

void UIAnimationController::SetParameter(const std::string& parameter, bool value) {
    // With no panel open the value is dropped, not kept for the next panel.
    if (currentlyOpen) currentlyOpen->SetBool(parameter, value);
}

engine::Selectable* UIAnimationController::FindFirstEnabledSelectable(engine::GameObject* control) {
    return UIUtils::FirstEnabledSelectable(control);
}

void UIAnimationController::SetSelected(engine::GameObject* go) {
    if (engine::Engine* engine = engine::Engine::Current()) engine::EventSystem::Of(*engine).SetSelected(go);
    engine::log::Info("Set Selected: " + (go ? go->name() : std::string("null")));
}

engine::Routine UIAnimationController::DisablePanelDeleyed(engine::Animator* anim) {
    // The animator lives on its panel's object: once the object is gone, so is the animator.
    const engine::WeakRef panel(anim ? anim->gameObject() : nullptr);
    bool closedStateReached = false;
    bool wantToClose = true;
    while (!closedStateReached && wantToClose && panel.Get()) {
        co_await engine::EndOfFrame();
        // The object can be destroyed during the wait, so the panel is tested again before anim is
        // used.
        if (!panel.Get()) break;
        // During a transition the state is not asked for, and the loop waits another frame.
        if (!anim->IsInTransition(0)) closedStateReached = anim->IsInState(closedStateName, 0);
        // The bool is true again when the panel was reopened while still closing, and that ends
        // the watch.
        wantToClose = !anim->GetBool(OpenTransitionName);
    }
}

void UIAnimationController::RemapReferences(const engine::InstanceMap& map) {
    initiallyOpen = map.RemapAs(initiallyOpen);
    currentlyOpen = map.RemapAs(currentlyOpen);
}

namespace {
const bool kUIAnimationControllerMethods = engine::MethodTable<UIAnimationController>::Bind({
    {"Back", &UIAnimationController::Back},
    {"CloseCurrent", &UIAnimationController::CloseCurrent},
    {"SetParameterTrue", &UIAnimationController::SetParameterTrue},
    {"SetParameterFalse", &UIAnimationController::SetParameterFalse},
});
}  // namespace

}  // namespace rampion
