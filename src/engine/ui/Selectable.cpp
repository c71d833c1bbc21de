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

void Selectable::OnEnable() {}
void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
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
