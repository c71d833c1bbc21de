#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && gameObject() && CanvasGroup::InteractableAt(*gameObject());
}

bool Selectable::IsSelected() const {
    const EventSystem* events = EventSystem::Find();
    return events && gameObject() && events->currentSelected() == gameObject();
}

void Selectable::Select() {
    if (Engine* engine = Engine::Current()) EventSystem::Of(*engine).SetSelected(gameObject());
}

// Controls enrol with the event system while enabled: the pointer and the arrows look among them,
// and the overlay tints them by state. A run without controls never makes the event system.
void Selectable::OnEnable() {
    if (Engine* engine = Engine::Current()) EventSystem::Of(*engine).Add(this);
}

void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
    if (EventSystem* events = EventSystem::Find()) events->Remove(this);
}

void Selectable::LateUpdate() {}

void Selectable::RemapReferences(const InstanceMap& map) {
    targetGraphic = map.RemapAs(targetGraphic);
    navigateUp = map.RemapAs(navigateUp);
    navigateDown = map.RemapAs(navigateDown);
    navigateLeft = map.RemapAs(navigateLeft);
    navigateRight = map.RemapAs(navigateRight);
}

}  // namespace engine
