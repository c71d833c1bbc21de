#pragma once
// The stack navigator of the panels that open and close through the animator's bool "Open" and
// rest in the state "Closed" when shut. Its operations are bound to buttons in the scene: a menu
// item (MenuItem) opens its panel and remembers where the player came from, Back returns there
// with the focus the player had. One per run (a singleton).
#include <stack>
#include <string>
#include <string_view>

#include "engine/scene/Instantiator.h"
#include "engine/scene/Routine.h"
#include "game/foundation/Singleton.h"
#include "game/ui/MenuEntry.h"

namespace engine {
class Animator;
class GameObject;
class Selectable;
}  // namespace engine

namespace rampion {

class UIAnimationController final : public Singleton<UIAnimationController> {
public:
    static constexpr const char* OpenTransitionName = "Open";
    static constexpr const char* closedStateName = "Closed";

    // Scene value: the panel opened whenever the controller becomes active.
    engine::Animator* initiallyOpen = nullptr;
    engine::Animator* currentlyOpen = nullptr;
    int hash_OpenParameter = 0;
    std::stack<MenuEntry> menuHierarchy;

    // Straight to the panel, the way back untouched; nothing when it is open already.
    void OpenPanel(engine::Animator* anim);
    // The control's menu item: the way back remembers the open panel and the focus, then the
    // item's panel opens and its first control takes the focus.
    void OpenPanel(engine::GameObject* control);
    void Back();
    void CloseCurrent();
    void SetParameterTrue(const std::string& parameter);
    void SetParameterFalse(const std::string& parameter);
    engine::Selectable* FindFirstEnabledSelectable(engine::GameObject* control);
    void SetSelected(engine::GameObject* go);

    void OnEnable() override;
    void RemapReferences(const engine::InstanceMap& map) override;

    // Watches a closed panel until its animator rests in "Closed", it is opened again or it is
    // gone; it changes nothing itself (the closed panel stays on, drawn in its closed pose).
    engine::Routine DisablePanelDeleyed(engine::Animator* anim);

private:
    void SetParameter(const std::string& parameter, bool value);
};

}  // namespace rampion
