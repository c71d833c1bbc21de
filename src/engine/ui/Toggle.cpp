/*
 * Clicks and submits share one path, OnSubmit, which flips the state through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool notify) {
    // Done before the equality check, so a newly assigned checkmark is matched even when the state
    // stays the same.
    if (checkmark) checkmark->SetActive(on);
    if (on == isOn_) return;
    isOn_ = on;
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(glm::vec2) { OnSubmit(); }

void Toggle::RemapReferences(const InstanceMap& map) {
    Selectable::RemapReferences(map);
    checkmark = map.Remap(checkmark);
}

}  // namespace engine
