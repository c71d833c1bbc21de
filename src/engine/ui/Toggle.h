#pragma once
// An on/off switch: a click, a tap or a submit flips it. Its checkmark graphic shows while it is
// on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace engine {

class Toggle final : public SelectableOf<Toggle> {
public:
    // Shown while on, hidden while off (its object is activated and deactivated).
    GameObject* checkmark = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; the listeners hear a change only, and only when `notify`.
    void SetIsOn(bool on, bool notify = true);

    void OnSubmit() override;
    void OnPointerClick(glm::vec2) override;
    void RemapReferences(const InstanceMap& map) override;

private:
    bool isOn_ = false;
};

}  // namespace engine
