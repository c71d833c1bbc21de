#include "engine/ui/EventSystem.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace engine {

EventSystem& EventSystem::Of(Engine& engine) { return engine.Service<EventSystem>(); }

EventSystem* EventSystem::Find() {
    Engine* engine = Engine::Current();
    return engine ? engine->FindService<EventSystem>() : nullptr;
}

void EventSystem::SetSelected(GameObject* object) {
    GameObject* previous = selected_.Get();
    if (previous == object) return;
    if (previous)
        if (auto* selectable = previous->GetComponent<Selectable>()) selectable->OnDeselect();
    selected_ = WeakRef(object);
    if (object)
        if (auto* selectable = object->GetComponent<Selectable>()) selectable->OnSelect();
    const auto listeners = onSelected;
    for (const auto& listener : listeners)
        if (listener) listener(object);
}

bool EventSystem::editingText() const {
    GameObject* selected = selected_.Get();
    const auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    return field && field->isFocused();
}

bool EventSystem::HandleSdlEvent(const SDL_Event&) { return false; }

}  // namespace engine
